#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# Debian's package checker finds no error and no warning in the .deb that
# `cpack -G DEB` makes. Its informational tags are printed, not counted.
#
#   lintian_check.sh CPACK BUILD_DIR
set -uo pipefail
. "$(dirname "$0")/package_common.sh"

cpack=$1 build_dir=$2
need_tool dpkg-deb
need_tool lintian
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build_deb "$cpack" "$build_dir" "$scratch/out"

# lintian exits 2 when a tag of the kinds given to --fail-on is reported.
lintian --display-info --fail-on error,warning "$deb" >"$scratch/lintian" 2>&1
status=$?
cat "$scratch/lintian"
[ "$status" = 0 ] || die "lintian reports errors or warnings on $(basename "$deb") (status $status)"
echo "lintian: no error or warning on $(basename "$deb")"
