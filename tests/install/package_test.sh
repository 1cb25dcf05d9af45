#!/usr/bin/env bash
# Builds the Debian package and checks its contents and control fields, then installs it into a scratch root,
# uses it and removes it again. DOS and WEB (ON or OFF) say whether the build made GSCOUR.COM and the page, which
# the manual page and the Description then name.
# Usage: package_test.sh BUILD_DIR VERSION DOS WEB
set -euo pipefail
build=$1 version=$2 dos=$3 web=$4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }
source "$(dirname "$0")/../expected.sh"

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
# Every program loses the section that only names the compiler, as Debian's own packages do.
for program in gscour gscour-files; do
    sections=$(readelf -S "$out/tree/usr/bin/$program")
    if grep -q ' \.comment ' <<<"$sections"; then
        fail "usr/bin/$program keeps its .comment section"
    fi
done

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
# Read whole before they are searched: with pipefail, a grep -q that stops at its match would fail the pipeline
# whenever the writer had more to write.
manual=$(gunzip -c "$out/tree/usr/share/man/man1/gscour.1.gz")
description=$(dpkg-deb -f "$deb" Description)
for companion in "$dos GSCOUR.COM" "$web gscour.html"; do
    built=${companion% *} name=${companion#* }
    named=OFF
    grep -qx "\\.I /usr/share/gscour/$name" <<<"$manual" && named=ON
    [ "$named" = "$built" ] || fail "built $built, yet the manual page's naming /usr/share/gscour/$name is $named"
    described=OFF
    grep -q "$name" <<<"$description" && described=ON
    [ "$described" = "$built" ] || fail "built $built, yet the Description's naming $name is $described"
done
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

# Installed and removed again by dpkg in a scratch root, never on this machine; the scratch root has no libc6 to
# depend on, so this machine's runs the installed program.
root=$out/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg=(dpkg "--root=$root" "--log=$out/dpkg.log" --force-depends --force-not-root)
in_root() { PATH=$PATH:/usr/sbin:/sbin "${dpkg[@]}" "$@" >"$out/dpkg.out" 2>&1 || { cat "$out/dpkg.out" >&2; false; }; }
in_root -i "$deb" || fail "dpkg --root -i failed"
case_bytes "the road of one file" in | "$root/usr/bin/gscour" >"$out/road.out" || fail "the installed gscour failed"
case_bytes "the road of one file" out | cmp - "$out/road.out" ||
    fail "the installed gscour filtered the road fixture wrongly"
page=$(MANPATH=$root/usr/share/man man -w gscour) || fail "man finds no gscour page in the installed tree"
[ "$page" = "$root/usr/share/man/man1/gscour.1.gz" ] || fail "man -w gscour gives '$page'"
in_root -r gscour || fail "dpkg --root -r failed"
[ ! -e "$root/usr/bin/gscour" ] || fail "dpkg --root -r left usr/bin/gscour"
echo "package test: passed, installed into a scratch root and removed again"
