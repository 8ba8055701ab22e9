#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package whose control data names refloom at
# the project's version, and which, unpacked into a scratch root, holds
# usr/bin/refloom (converting the sample as the build tree's binary does)
# and usr/share/man/man1/refloom.1.
#
#   deb_check.sh CPACK BUILD_DIR BUILT_REFLOOM SAMPLE MAN_PAGE VERSION
set -uo pipefail
. "$(dirname "$0")/package_common.sh"

cpack=$1 build_dir=$2 built=$3 sample=$4 man_page=$5 version=$6
need_tool dpkg-deb
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The package and CPack's staging tree go to the scratch folder, not the
# build tree.
"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  die "cpack failed: $(cat "$scratch/cpack.log")"
debs=("$scratch"/out/*.deb)
[ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ] || die "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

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
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root" || die "dpkg-deb -x failed"
files=$(cd "$root" && find . -type f -o -type l | sort | tr '\n' ' ')
[ "$files" = "./usr/bin/refloom ./usr/share/man/man1/refloom.1 " ] ||
  die "the package holds other files than usr/bin/refloom and the manual page: $files"
cmp -s "$root/usr/share/man/man1/refloom.1" "$man_page" || die "the packaged manual page differs from $man_page"
[ -x "$root/usr/bin/refloom" ] || die "usr/bin/refloom is not executable"
# The package ships a stripped binary (the build tree keeps the symbols).
if command -v file >/dev/null; then
  kind=$(file -b "$root/usr/bin/refloom")
  case $kind in
    ELF*", stripped"*) ;;
    *) die "usr/bin/refloom is not a stripped ELF executable: $kind" ;;
  esac
fi

check_version "$root/usr/bin/refloom" "$version"
compare_runs "$root/usr/bin/refloom" "$built" "$sample" "$scratch/runs"
echo "$(basename "$deb"): refloom $version for $(field Architecture), depends on $(field Depends); unpacked binary converts the sample like the build tree's"
