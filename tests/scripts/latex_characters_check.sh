#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# The table of LaTeX characters kept in the sources is the one that
# cmake/make_latex_characters.py makes from the TeX Live installed here:
#
#   latex_characters_check.sh SOURCE_DIR
#
# Exits 77 (skipped) when TeX Live's files or python3 are missing.
set -euo pipefail
source_dir=$1
skip() {
  echo "skipped: $1" >&2
  exit 77
}
command -v python3 >/dev/null || skip "python3 is missing"
command -v kpsewhich >/dev/null || skip "TeX Live is missing (no kpsewhich)"
t1=$(kpsewhich t1enc.dfu || true)
[ -n "$t1" ] || skip "TeX Live has no t1enc.dfu"
# .../texmf-dist/tex/latex/base/t1enc.dfu
texmf=$(dirname "$(dirname "$(dirname "$(dirname "$t1")")")")
for file in tex/latex/base/ts1enc.dfu tex/latex/base/utf8.def tex/latex/base/fontmath.ltx \
  tex/latex/unicode-math/unicode-math-table.tex; do
  [ -e "$texmf/$file" ] || skip "TeX Live has no $file"
done
made=$(mktemp)
trap 'rm -f "$made"' EXIT
python3 "$source_dir/cmake/make_latex_characters.py" "$texmf" >"$made"
if ! diff -u "$source_dir/src/text/latex_characters_table.inc" "$made"; then
  echo "src/text/latex_characters_table.inc differs from TeX Live's files in $texmf;" \
    "remake it with cmake/make_latex_characters.py" >&2
  exit 1
fi
echo "the table of LaTeX characters is the one TeX Live's files in $texmf give"
