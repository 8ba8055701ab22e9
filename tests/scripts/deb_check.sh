#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# `cpack -G DEB` makes a Debian package whose control data names refloom at
# the project's version, and which, unpacked into a scratch root, holds
# usr/bin/refloom (converting the sample as the build tree's binary does),
# the compressed manual page, and the copyright file and changelog in
# usr/share/doc/refloom.
#
#   deb_check.sh CPACK BUILD_DIR BUILT_REFLOOM SAMPLE LICENSE VERSION
set -uo pipefail
. "$(dirname "$0")/package_common.sh"

cpack=$1 build_dir=$2 built=$3 sample=$4 license=$5 version=$6
need_tool dpkg-deb
need_tool gzip
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build_deb "$cpack" "$build_dir" "$scratch/out"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = refloom ] || die "package name is '$(field Package)'"
[ "$(field Version)" = "$version" ] || die "package version is '$(field Version)', not $version"
if command -v dpkg >/dev/null; then
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    die "package architecture is '$(field Architecture)'"
fi
[ -n "$(field Maintainer)" ] || die "the package names no maintainer"
[ -n "$(field Description)" ] || die "the package has no description"
# With dpkg-shlibdeps at hand the binary's libraries become dependencies.
if command -v dpkg-shlibdeps >/dev/null; then
  field Depends | grep -q 'libc6' || die "Depends lacks libc6: '$(field Depends)'"
  field Depends | grep -q 'libutf8proc' || die "Depends lacks utf8proc: '$(field Depends)'"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root" || die "dpkg-deb -x failed"
files=$(cd "$root" && find . -type f -o -type l | sort | tr '\n' ' ')
[ "$files" = "$(installed_files ./usr)" ] ||
  die "the package holds other files than $(installed_files ./usr): $files"
[ -x "$root/usr/bin/refloom" ] || die "usr/bin/refloom is not executable"
# The package ships a stripped binary (the build tree keeps the symbols).
if command -v file >/dev/null; then
  kind=$(file -b "$root/usr/bin/refloom")
  case $kind in
    ELF*", stripped"*) ;;
    *) die "usr/bin/refloom is not a stripped ELF executable: $kind" ;;
  esac
fi
check_documents "$root/usr/share" "$build_dir" "$license" "$version" "$scratch"

check_version "$root/usr/bin/refloom" "$version"
compare_runs "$root/usr/bin/refloom" "$built" "$sample" "$scratch/runs"
echo "$(basename "$deb"): refloom $version for $(field Architecture), depends on $(field Depends); holds $files; unpacked binary converts the sample like the build tree's"
