#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# What a reader sees of the complete entries of one export:
#
#   latex_full_reading_check.sh REFLOOM EXPORT
#
# EXPORT is converted with `refloom --full` and every entry typeset in plain
# (pdflatex, T1 fonts, bibtex); the DOIs are typeset alone with lualatex,
# biblatex's default style and biber on a page wide enough that none is
# broken, and read back with pdftotext. full_reading.py then compares
# plain's .bbl, the entries and the printed DOIs with the export's records:
# title words with inner capitals keep them, journal, booktitle and series
# names are in the careful writer's case, AF's given names are printed with
# the accents AU gives them, initials of capitals with full stops, titles
# with LaTeX's quotes and the function words of titles in capitals lowered,
# pages "3+" for an end page "+", and each DOI prints as the export's DI.
#
# Exits 77 (skipped) when the export or a tool is missing; with
# REFLOOM_REQUIRE_TOOLS=1 a missing tool is a failure instead.
set -euo pipefail
export LC_ALL=C

refloom=$1
export_file=$2
scripts=$(cd "$(dirname "$0")" && pwd)

. "$scripts/latex_common.sh"

need_export "$export_file"
need_style_tools plain
need_style_tools biblatex
need_tex_file geometry.sty
need_tool python3
need_tool pdftotext

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
written=$(convert "$refloom" "$export_file" "$work/entries.bib" --full)
cd "$work"

compile_with_bibtex doc plain entries
[ "$(bbl_item_count plain doc.bbl)" = "$written" ] ||
  die "$written entries written, $(bbl_item_count plain doc.bbl) items in plain's .bbl"

python3 "$scripts/full_reading.py" doi-bib entries.bib dois.bib
if [ -s dois.bib ]; then
  write_biblatex_document dois dois.bib lualatex '\nocite{*}' \
    '\usepackage[paperwidth=60cm,paperheight=120cm,margin=1cm]{geometry}'
  typeset_with_biber dois lualatex
  pdftotext -enc UTF-8 dois.pdf dois.txt
else
  : >dois.txt
fi

python3 "$scripts/full_reading.py" check "$export_file" entries.bib doc.bbl dois.txt
