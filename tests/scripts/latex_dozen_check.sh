#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# A dozen real papers cited by key, as a reader sees them:
#
#   latex_dozen_check.sh REFLOOM DATA_DIR TABLE STYLE [PNG_DIR]
#
# The exports that TABLE names (tests/fixtures/full-reading/dozen.tsv) are
# appended, in the table's order, to one .bib with `refloom --full`, and a
# document citing the table's papers by their keys (found through the
# accession number in `library`) is typeset in STYLE: plain or IEEEtran
# (pdflatex, T1 fonts, bibtex) or biblatex (lualatex, biblatex's default
# style, biber), without hyphenation so that pdftotext gives whole words.
# TeX must report no error, and each reference must hold the table's title
# and journal or book name (full_reading.py dozen tells how they are
# compared). The pages are rendered with pdftoppm into PNG_DIR, when given,
# to be looked at.
#
# Exits 77 (skipped) when an export or a tool is missing; with
# REFLOOM_REQUIRE_TOOLS=1 a missing tool is a failure instead.
set -euo pipefail
export LC_ALL=C

refloom=$1
data_dir=$2
table=$3
style=$4
png_dir=${5:-}
scripts=$(cd "$(dirname "$0")" && pwd)

. "$scripts/latex_common.sh"

need_style_tools "$style"
need_tool python3
need_tool pdftotext
need_tool pdftoppm
exports=$(grep -v '^#' "$table" | cut -f1 | awk '!seen[$0]++')
for export_name in $exports; do need_export "$data_dir/$export_name"; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for export_name in $exports; do
  convert "$refloom" "$data_dir/$export_name" "$work/entries.bib" --full >/dev/null
done
cd "$work"
keys=$(python3 "$scripts/full_reading.py" dozen-keys "$table" entries.bib)
# No hyphenation, not even at a hyphen, so that no word is split over lines.
citations="\\hyphenpenalty=10000 \\exhyphenpenalty=10000 \\sloppy
The papers \\cite{$keys}."

case $style in
  biblatex)
    write_biblatex_document doc entries.bib lualatex "$citations"
    typeset_with_biber doc lualatex
    ;;
  *)
    write_bibtex_document doc "$style" entries "$citations"
    typeset_with_bibtex doc pdflatex
    ;;
esac
if [ -n "$(tex_error_lines doc.log)" ]; then
  show_tex_errors doc.log
  die "$style: TeX reported errors on the document citing the dozen papers"
fi

pdftotext -enc UTF-8 doc.pdf doc.txt
pdftoppm -r 110 -png doc.pdf page
ls page*.png >/dev/null 2>&1 || die "pdftoppm rendered no page of doc.pdf"
if [ -n "$png_dir" ]; then
  mkdir -p "$png_dir"
  for page in page*.png; do cp "$page" "$png_dir/$style-$page"; done
fi
python3 "$scripts/full_reading.py" dozen "$table" entries.bib doc.bbl doc.txt "$style"
