#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks the tree: the command filters a file from there, the
# manual page renders without a warning, and the uninstall removes every file again.
# Usage: install_test.sh BUILD_DIR WITH_DOS(ON/OFF) VERSION WITH_WEB(ON/OFF) WITH_LICENSE(ON/OFF)
set -euo pipefail
build=$1 with_dos=$2 version=$3 with_web=$4 with_license=$5
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }
source "$(dirname "$0")/../expected.sh"

DESTDIR=$root cmake --install "$build" >/dev/null
prefix=$root$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
for path in bin/gscour bin/gscour-files share/man/man1/gscour.1 share/man/man1/gscour-files.1; do
    [ -f "$prefix/$path" ] || fail "$path is not installed"
done
# The licence, unless the build leaves it to a package that holds it elsewhere.
licensed=OFF
[ -f "$prefix/share/doc/gscour/LICENSE" ] && licensed=ON
[ "$licensed" = "$with_license" ] || fail "GSCOUR_INSTALL_LICENSE is $with_license, yet LICENSE installed is $licensed"
# The README is read in the source tree; the manual pages are the installed users' documents.
[ ! -e "$prefix/share/doc/gscour/README.md" ] || fail "the README is installed"
if [ "$with_dos" = ON ]; then
    [ -f "$prefix/share/gscour/GSCOUR.COM" ] || fail "share/gscour/GSCOUR.COM is not installed"
fi
if [ "$with_web" = ON ]; then
    cmp -s "$prefix/share/gscour/gscour.html" "$build/web/gscour.html" || fail "share/gscour/gscour.html is not installed"
fi

case_bytes "the road of one file" in >"$root/road"
case_bytes "the road of one file" out >"$root/road.expected"
"$prefix/bin/gscour" <"$root/road" >"$root/road.out" || fail "the installed gscour failed"
cmp "$root/road.out" "$root/road.expected" || fail "the installed gscour filtered the road fixture wrongly"

for page in gscour gscour-files; do
    warnings=$(groff -t -man -ww -z "$prefix/share/man/man1/$page.1" 2>&1)
    [ -z "$warnings" ] || fail "the manual page $page.1 renders with warnings: $warnings"
done
mkdir "$root/docs"
printf 'Caf\202\t\r\n' >"$root/docs/ROAD.TXT"
"$prefix/bin/gscour-files" -r -o "$root/clean" "$root/docs" || fail "the installed gscour-files failed"
cmp "$root/clean/docs/ROAD.TXT" "$root/road.expected" ||
    fail "the installed gscour-files converted the road fixture wrongly"
# grep reads to the end: with pipefail, one that stops at its match (-q) would fail the pipeline now and then.
MANPAGER=cat man -l "$prefix/share/man/man1/gscour.1" 2>/dev/null | grep "GSCOUR(1)" >/dev/null ||
    fail "man -l does not show the manual page"
grep -q "GlyphScourer $version" <(MANPAGER=cat man -l "$prefix/share/man/man1/gscour.1" 2>/dev/null) ||
    fail "the manual page does not carry the version"

DESTDIR=$root cmake --build "$build" --target uninstall >/dev/null || fail "the uninstall failed"
left=$(find "$root" -type f ! -name 'road*' ! -path "$root/docs/*" ! -path "$root/clean/*")
[ -z "$left" ] || fail "the uninstall left $left"
echo "install test: passed"
