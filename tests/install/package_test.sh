#!/usr/bin/env bash
# Builds the Debian package and checks its contents and control fields. As root, and only where gscour is not
# installed already, it also installs the package, uses it and removes it again, leaving the machine as it was.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >/dev/null) || fail "cpack failed"
deb=$(ls "$out"/*.deb)
[ "$(basename "$deb")" = "gscour_${version}_$(dpkg --print-architecture).deb" ] || fail "unexpected name $deb"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/gscour ./usr/share/man/man1/gscour.1.gz ./usr/share/doc/gscour/LICENSE; do
    grep -q " $path\$" <<<"$contents" || fail "$path is not in the package"
done
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = gscour ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
grep -q '^libc6 ' <<<"$(field Depends)" || fail "Depends is '$(field Depends)', not computed from the binary"
[ -n "$(field Description)" ] || fail "no Description"

if [ "$(id -u)" -eq 0 ] && ! dpkg -s gscour >/dev/null 2>&1; then
    trap 'dpkg -r gscour >/dev/null 2>&1 || true; rm -rf "$out"' EXIT
    dpkg -i "$deb" >/dev/null || fail "dpkg -i failed"
    printf 'Caf\202\t\r\n' | /usr/bin/gscour >"$out/road.out" || fail "/usr/bin/gscour failed"
    printf 'Cafe        \r\n' | cmp - "$out/road.out" || fail "/usr/bin/gscour filtered the road fixture wrongly"
    [ "$(man -w gscour)" = /usr/share/man/man1/gscour.1.gz ] || fail "man -w gscour gives '$(man -w gscour)'"
    dpkg -r gscour >/dev/null || fail "dpkg -r failed"
    ! dpkg -s gscour >/dev/null 2>&1 || fail "the package is still installed"
    echo "package test: passed, installed and removed again"
else
    echo "package test: passed (not root, or gscour already installed: not installed here)"
fi
