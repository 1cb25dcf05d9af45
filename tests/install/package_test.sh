#!/usr/bin/env bash
# Builds the Debian package and checks its contents and control fields. As root, and only where nothing of
# gscour is on the machine already (no package, no file in its places, say from cmake --install), it also
# installs the package, uses it and removes it again, leaving the machine as it was.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >/dev/null) || fail "cpack failed"
deb=$(ls "$out"/*.deb)
# The package is labelled with the architecture of the program in it, which need not be the host's (-m32).
dpkg-deb -x "$deb" "$out/tree"
machine=$(readelf -h "$out/tree/usr/bin/gscour" | sed -n 's/^ *Machine: *//p')
case $machine in
"Advanced Micro Devices X86-64") architecture=amd64 ;;
"Intel 80386") architecture=i386 ;;
AArch64) architecture=arm64 ;;
ARM) architecture=armhf ;;
"IBM S/390") architecture=s390x ;;
*) fail "no Debian architecture known here for a program for $machine" ;;
esac
[ "$(basename "$deb")" = "gscour_${version}_${architecture}.deb" ] || fail "unexpected name $deb"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/gscour ./usr/bin/gscour-files ./usr/share/man/man1/gscour.1.gz \
            ./usr/share/man/man1/gscour-files.1.gz ./usr/share/doc/gscour/copyright \
            ./usr/share/doc/gscour/changelog.gz; do
    grep -q " $path\$" <<<"$contents" || fail "$path is not in the package"
done
docs=$(awk '$1 !~ /^d/ && $6 ~ /^\.\/usr\/share\/doc\// {print $6}' <<<"$contents" | sort | tr '\n' ' ')
[ "$docs" = "./usr/share/doc/gscour/changelog.gz ./usr/share/doc/gscour/copyright " ] ||
    fail "/usr/share/doc holds $docs, not just the changelog and the copyright file"

# The copyright file is machine-readable and holds the licence; the changelog is Debian's, at this version.
doc=$out/tree/usr/share/doc/gscour
head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in Debian's machine-readable format"
grep -qx ' Permission is hereby granted, free of charge, to any person obtaining a copy' "$doc/copyright" ||
    fail "the copyright file does not hold the licence"
gunzip -c "$out/tree/usr/share/man/man1/gscour.1.gz" | grep -qx '\.I /usr/share/gscour/GSCOUR\.COM' ||
    fail "the packaged manual page does not name /usr/share/gscour/GSCOUR.COM"
gunzip -c "$doc/changelog.gz" >"$out/changelog"
[ "$(dpkg-parsechangelog -l "$out/changelog" -S Version)" = "$version" ] ||
    fail "the changelog's newest entry is not $version"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = gscour ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture is $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
grep -q '^libc6 ' <<<"$(field Depends)" || fail "Depends is '$(field Depends)', not computed from the binary"
[ -n "$(field Description)" ] || fail "no Description"

installed_already() {
    dpkg -s gscour >/dev/null 2>&1 && return 0
    for path in $(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print substr($6, 2)}'); do
        [ -e "$path" ] && return 0
    done
    return 1
}
if [ "$(id -u)" -eq 0 ] && ! installed_already; then
    trap 'dpkg -r gscour >/dev/null 2>&1 || true; rm -rf "$out"' EXIT
    dpkg -i "$deb" >/dev/null || fail "dpkg -i failed"
    printf 'Caf\202\t\r\n' | /usr/bin/gscour >"$out/road.out" || fail "/usr/bin/gscour failed"
    printf 'Cafe        \r\n' | cmp - "$out/road.out" || fail "/usr/bin/gscour filtered the road fixture wrongly"
    page=$(MANPATH=/usr/share/man man -w gscour) || fail "man finds no gscour page in /usr/share/man"
    [ "$page" = /usr/share/man/man1/gscour.1.gz ] || fail "man -w gscour gives '$page'"
    dpkg -r gscour >/dev/null || fail "dpkg -r failed"
    ! dpkg -s gscour >/dev/null 2>&1 || fail "the package is still installed"
    echo "package test: passed, installed and removed again"
else
    echo "package test: passed (not root, or gscour already on this machine: not installed here)"
fi
