#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Writes the digests that same_output_check.sh compares with, for the
# bundled sample, the generated 100,000-record export and every real export
# in REAL_DIR, as the binary REFLOOM converts them:
#
#   same_output_digests.sh REFLOOM REAL_DIR REVISION > tests/same-output/digests.txt
#
# REFLOOM is a build of the revision to compare with, REVISION its name,
# which the file records.
set -euo pipefail
export LC_ALL=C
refloom=$1
real_dir=$2
revision=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
check=("bash" "$here/same_output_check.sh" --print "$refloom" /dev/null)

echo "# export run part sha256 (or exit status), as $revision converts them;"
echo "# written by tests/scripts/same_output_digests.sh"
"${check[@]}" export.txt "$root/sample/export.txt"
"${check[@]}" generated-100000.txt --generated 100000 2026 "$root/bench/gen-export"
for export_file in "$real_dir"/*.txt; do
  "${check[@]}" "$(basename "$export_file")" "$export_file"
done
