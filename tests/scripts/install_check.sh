#!/usr/bin/env bash
# `cmake --install` into a scratch prefix puts bin/refloom and
# share/man/man1/refloom.1 there, and the installed binary converts the
# sample exactly as the build tree's binary does.
#
#   install_check.sh CMAKE BUILD_DIR BUILT_REFLOOM SAMPLE MAN_PAGE VERSION
set -uo pipefail
. "$(dirname "$0")/package_common.sh"

cmake=$1 build_dir=$2 built=$3 sample=$4 man_page=$5 version=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

"$cmake" --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  die "cmake --install failed: $(cat "$scratch/install.log")"

[ -x "$prefix/bin/refloom" ] || die "no executable bin/refloom under the prefix"
[ -f "$prefix/share/man/man1/refloom.1" ] || die "no share/man/man1/refloom.1 under the prefix"
cmp -s "$prefix/share/man/man1/refloom.1" "$man_page" || die "the installed manual page differs from $man_page"
# Nothing else: no test binaries, libraries or headers.
installed=$(cd "$prefix" && find . -type f -o -type l | sort | tr '\n' ' ')
[ "$installed" = "./bin/refloom ./share/man/man1/refloom.1 " ] ||
  die "the install holds other files than bin/refloom and the manual page: $installed"

check_version "$prefix/bin/refloom" "$version"
compare_runs "$prefix/bin/refloom" "$built" "$sample" "$scratch/runs"
echo "installed under $prefix: bin/refloom and share/man/man1/refloom.1; the installed binary converts the sample like the build tree's"
