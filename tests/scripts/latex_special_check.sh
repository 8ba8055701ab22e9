#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# The characters that BibTeX and LaTeX treat specially come out of a typeset
# bibliography as the characters the export held:
#
#   latex_special_check.sh REFLOOM FIXTURE STYLE
#
# FIXTURE is an export whose titles end in "x<c>y" for each special
# character c, and in "x<all of them>y" in both orders. refloom converts it,
# the document citing every entry is typeset in STYLE (as in
# latex_check.sh), and pdftotext must read each of those words back from the
# PDF. Any TeX, BibTeX or biber error fails the check.
#
# Exits 77 (skipped) when a tool is missing; with REFLOOM_REQUIRE_TOOLS=1 a
# missing tool is a failure instead.
set -euo pipefail
export LC_ALL=C

refloom=$1
fixture=$2
style=$3

. "$(dirname "$0")/latex_common.sh"

need_style_tools "$style"
need_tool pdftotext

specials=('&' '%' '$' '#' '_' '{' '}' '\' '^' '~' '[' ']')
all=$(printf '%s' "${specials[@]}")
reversed=$(rev <<<"$all")
words=()
for c in "${specials[@]}" "$all" "$reversed"; do
  words+=("x${c}y")
done
# The fixture must really hold each word at the end of a title.
titles=$(grep '^TI ' "$fixture") || die "the fixture $fixture holds no title"
for word in "${words[@]}"; do
  found=0
  while IFS= read -r title; do
    [[ $title == *" $word" ]] && found=1
  done <<<"$titles"
  [ "$found" = 1 ] || die "the fixture holds no title ending in $word"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
written=$(convert "$refloom" "$fixture" "$work/entries.bib")
cd "$work"

typeset_in_style doc "$style" entries
if [ -n "$(tex_error_lines doc.log)" ]; then
  show_tex_errors doc.log
  die "$style: TeX reported errors on the special characters"
fi

# Lines joined, so that a line break between two words cannot matter.
pdftotext -enc UTF-8 doc.pdf - | tr '\n' ' ' >text.txt
missing=()
for word in "${words[@]}"; do
  grep -qF -e "$word" text.txt || missing+=("$word")
done
if [ "${#missing[@]}" != 0 ]; then
  echo "the PDF's text reads: $(head -c 3000 text.txt)" >&2
  die "$style: the PDF does not read back ${missing[*]}"
fi
echo "$style: $written entries; the PDF reads back ${words[*]}"
