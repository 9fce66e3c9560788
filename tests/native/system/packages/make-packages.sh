#!/bin/sh
# Builds the stand-in release packages of the tiny program for the update tests:
#   <out>/tidaro_<version>_amd64.deb    a Debian package (dpkg-deb) installing /usr/bin/tidaro-tiny
#   <out>/tidaro-<version>.x86_64.rpm   an RPM lead (the signature the installer checks) followed by
#                                       the program; enough for the check and a stub rpm, not for rpm
#   <out>/Tidaro-<version>.AppImage     the program itself (an ELF file), executable
# Usage: make-packages.sh <tiny program> <out dir> [version]
set -eu
[ "$#" -ge 2 ] || { echo "usage: $0 <program> <out dir> [version]" >&2; exit 2; }
program=$1
out=$2
version=${3:-9.9.9}
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/tidaro-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT

# deb
mkdir -p "$work/deb/DEBIAN" "$work/deb/usr/bin"
cp "$program" "$work/deb/usr/bin/tidaro-tiny"
chmod 0755 "$work/deb/usr/bin/tidaro-tiny"
cat >"$work/deb/DEBIAN/control" <<CONTROL
Package: tidaro-tiny
Version: $version
Architecture: amd64
Maintainer: tidaro tests <tests@localhost>
Description: stand-in release package of the update tests
CONTROL
dpkg-deb --root-owner-group --build "$work/deb" "$out/tidaro_${version}_amd64.deb" >/dev/null

# rpm: the 96-byte lead (magic ED AB EE DB, version 3.0, binary, x86 arch 1, name, Linux os 1,
# header-style signature 5, reserved), then the program.
rpm="$out/tidaro-$version.x86_64.rpm"
printf '\355\253\356\333\003\000\000\000\000\001' >"$rpm"
name="tidaro-$version"
printf '%s' "$name" >>"$rpm"
head -c $((66 - ${#name})) /dev/zero >>"$rpm"
printf '\000\001\000\005' >>"$rpm"
head -c 16 /dev/zero >>"$rpm"
cat "$program" >>"$rpm"

# AppImage
cp "$program" "$out/Tidaro-$version.AppImage"
chmod 0755 "$out/Tidaro-$version.AppImage"
