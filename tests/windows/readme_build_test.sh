#!/usr/bin/env bash
# Runs doc/PACKAGING.md's commands for gscour.exe as they stand, in a copy of the source tree, and checks that they make
# a Windows program and register no test (the tests of a Windows build cannot run here) and no Debian package.
# Usage: readme_build_test.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "Windows build test: $*" >&2; exit 1; }

# The sources without git's history or any build folder, copied while other tests may write beside them.
find "$source" -mindepth 1 -maxdepth 1 ! -name .git ! -name 'build*' -exec cp -R {} "$work" \;
commands=$("$source/scripts/readme-block" "Building for Windows" "$source/doc/PACKAGING.md")
[ -n "$commands" ] || fail "doc/PACKAGING.md's section Building for Windows has no sh block"
(cd "$work" && bash -euo pipefail -c "$commands") >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "the commands failed"; }
[ "$(head -c 2 "$work/build-win/gscour.exe")" = MZ ] || fail "build-win/gscour.exe is not a Windows program"
! grep -rqs add_test "$work/build-win" --include=CTestTestfile.cmake || fail "the Windows build registered tests"
[ ! -e "$work/build-win/CPackConfig.cmake" ] || fail "the Windows build configured a Debian package"
echo "Windows build test: passed"
