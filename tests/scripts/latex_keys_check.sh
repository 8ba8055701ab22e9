#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Authors whose surnames hold letters outside ASCII can be cited by the ASCII
# keys users are told to expect (Åstrand in 2025 as astrand2025):
#
#   latex_keys_check.sh REFLOOM EXPORT STYLE
#
# expected_ascii_keys.py works out, without refloom, the key of each journal
# record of EXPORT (read in place) whose first author's surname is not all
# ASCII. refloom converts EXPORT into a scratch folder, and a document that
# cites each of those keys with \cite is typeset in STYLE (plain or plainnat
# with pdflatex and bibtex, biblatex with lualatex and biber). Every
# citation must resolve: no "I didn't find a database entry" from BibTeX or
# biber, no undefined citation in the TeX log, no [?] in the PDF's text,
# and one bibliography item for each key. Any TeX, BibTeX or biber error
# fails the check too.
#
# Exits 77 (skipped) when the export or a tool is missing; with
# REFLOOM_REQUIRE_TOOLS=1 a missing tool is a failure instead.
set -euo pipefail
export LC_ALL=C

refloom=$1
export_file=$2
style=$3
scripts=$(cd "$(dirname "$0")" && pwd)

. "$scripts/latex_common.sh"

need_export "$export_file"
case $style in
  plain | plainnat | biblatex) need_style_tools "$style" ;;
  *) die "unknown style $style (plain, plainnat or biblatex)" ;;
esac
need_tool python3
need_tool pdftotext

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=$(basename "$export_file")
python3 "$scripts/expected_ascii_keys.py" "$export_file" >"$work/keys.txt"
[ -s "$work/keys.txt" ] || die "$name has no journal record whose first surname is not all ASCII"
if grep -aqv '^[ -~]*$' "$work/keys.txt"; then
  die "expected_ascii_keys.py gave keys that are not ASCII: $(grep -av '^[ -~]*$' "$work/keys.txt" | head -5)"
fi
keys=$(paste -sd, "$work/keys.txt")
convert "$refloom" "$export_file" "$work/entries.bib" >/dev/null
cd "$work"

problems=()
status=0
if [ "$style" = biblatex ]; then
  write_biblatex_document doc entries.bib lualatex "\\cite{$keys}"
  (typeset_with_biber doc lualatex) 2>typeset.err || status=$?
else
  # natbib's \citep puts an unresolved citation's ? in brackets; its \cite shows it bare.
  cite='\cite'
  [ "$style" = plainnat ] && cite='\citep'
  write_bibtex_document doc "$style" entries "$cite{$keys}"
  (typeset_with_bibtex doc pdflatex) 2>typeset.err || status=$?
fi
[ "$status" = 0 ] || problems+=("typesetting failed: $(grep -aE '^FAILED: |Repeated entry|I was expecting|ERROR - ' typeset.err | head -4)")

errors=$(cat doc.log.* 2>/dev/null | tex_error_lines /dev/stdin | sort | uniq -c | head -8)
[ -z "$errors" ] || problems+=("TeX logged errors: $errors")
not_found=$(grep -a "didn't find a database entry" doc.blg 2>/dev/null || true)
[ -z "$not_found" ] || problems+=("not found: $not_found")
undefined=$(grep -aE "Citation .* undefined|There were undefined (citations|references)" doc.log 2>/dev/null || true)
[ -z "$undefined" ] || problems+=("undefined in the TeX log: $undefined")
if [ -e doc.pdf ]; then
  pdftotext -enc UTF-8 doc.pdf text.txt
  # An unresolved citation prints as ?: [?], [?, ?], natbib's [??] or (?).
  unresolved='[[(][?,; ]*\?[?,; ]*[])]'
  ! grep -qE "$unresolved" text.txt || problems+=("the PDF shows [?]: $(grep -E "$unresolved" text.txt | head -3)")
else
  problems+=("no PDF was made")
fi
items=$(bbl_item_count "$style" doc.bbl)
[ "$items" = "$(wc -l <keys.txt)" ] || problems+=("$(wc -l <keys.txt) keys cited, $items items in the .bbl")

if [ "${#problems[@]}" != 0 ]; then
  printf '%s\n' "${problems[@]}" >&2
  die "$name, $style: citing $keys: ${#problems[@]} faults"
fi
echo "$name, $style: $keys all cited and resolved"
