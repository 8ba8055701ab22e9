#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# `cmake --install` into a scratch prefix puts there bin/refloom, the
# compressed manual page, and the copyright file and changelog under
# share/doc/refloom, nothing else; the installed binary converts the sample
# exactly as the build tree's binary does.
#
#   install_check.sh CMAKE BUILD_DIR BUILT_REFLOOM SAMPLE LICENSE VERSION
set -uo pipefail
. "$(dirname "$0")/package_common.sh"

cmake=$1 build_dir=$2 built=$3 sample=$4 license=$5 version=$6
need_tool gzip
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

"$cmake" --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  die "cmake --install failed: $(cat "$scratch/install.log")"

# Nothing else: no test binaries, libraries or headers.
installed=$(cd "$prefix" && find . -type f -o -type l | sort | tr '\n' ' ')
[ "$installed" = "$(installed_files .)" ] ||
  die "the install holds other files than $(installed_files .): $installed"
[ -x "$prefix/bin/refloom" ] || die "bin/refloom is not executable"
check_documents "$prefix/share" "$build_dir" "$license" "$version" "$scratch"

check_version "$prefix/bin/refloom" "$version"
compare_runs "$prefix/bin/refloom" "$built" "$sample" "$scratch/runs"
echo "installed under $prefix: $installed; the installed binary converts the sample like the build tree's"
