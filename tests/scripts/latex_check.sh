#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Converts one export with refloom and typesets a LaTeX document that cites
# every entry (\nocite{*}) in one bibliography style:
#
#   latex_check.sh REFLOOM EXPORT STYLE [ALLOWED ...]
#
# STYLE is a classic BibTeX style (plain, alpha, abbrv, unsrt, plainnat),
# run as pdflatex (T1 fonts, Latin Modern, UTF-8 input), bibtex, pdflatex;
# or "biblatex", run as lualatex, biber, lualatex on a copy of the entries
# whose keys lose their apostrophes (biber stops at them).
#
# Fails on a BibTeX or biber error, on a .bbl that does not hold one item
# for each entry written, and on any TeX error other than the ALLOWED ones.
# Entries keep UTF-8 text as it is, which classic BibTeX and pdflatex cannot
# fully handle; each ALLOWED item names one such error:
#   unicode:U+XXXX    pdflatex has no glyph set up for the character
#   utf8:name:WORD    a style cut the first letter of a name to its first
#                     byte; WORD is the name as the .bbl holds it, the bytes
#                     cut shown as <XX>
#   utf8:label:KEY    alpha cut such a letter in the label of entry KEY
# The errors seen must be exactly the ALLOWED ones, so a new one fails and
# one that no longer happens must be taken off the list.
#
# Exits 77 (skipped) when the export or a tool is missing; with
# REFLOOM_REQUIRE_TOOLS=1 a missing tool is a failure instead.
set -euo pipefail
export LC_ALL=C

refloom=$1
export_file=$2
style=$3
shift 3
allowed=("$@")

. "$(dirname "$0")/latex_common.sh"

need_export "$export_file"
need_style_tools "$style"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=$(basename "$export_file")
written=$(convert "$refloom" "$export_file" "$work/entries.bib")
cd "$work"

# check_item_count COUNT WHAT: the .bbl must hold one item for each entry.
check_item_count() {
  [ "$1" = "$written" ] || die "$name, $style: $written entries written, $1 $2 in the .bbl"
}

if [ "$style" = biblatex ]; then
  [ "${#allowed[@]}" = 0 ] || die "lualatex with biber allows no error, yet some are listed: ${allowed[*]}"
  without_key_apostrophes entries.bib for-biber.bib
  compile_with_biber doc for-biber.bib
  if [ -n "$(tex_error_lines doc.log)" ]; then
    show_tex_errors doc.log
    die "$name: lualatex reported errors on the biblatex bibliography"
  fi
  check_item_count "$(count_lines '^ *\\entry\{' doc.bbl)" '\entry items'
  echo "$name, biblatex: $written entries written and typeset without an error"
  exit 0
fi

compile_with_bibtex doc "$style" entries
check_item_count "$(count_lines '^\\bibitem' doc.bbl)" '\bibitem items'

# Sorts each error of the last pdflatex run into the ones UTF-8 text can
# cause and the rest.
errors=$(tex_error_lines doc.log)
unexpected=$(grep -av -e '^! LaTeX Error: Unicode character .* (U+[0-9A-F]*)$' \
  -e '^! LaTeX Error: Invalid UTF-8 byte sequence' <<<"$errors" || true)
if [ -n "$unexpected" ]; then
  show_tex_errors doc.log
  die "$name, $style: pdflatex reported errors that UTF-8 text does not explain: $(sort <<<"$unexpected" | uniq -c | head -5)"
fi
cut_errors=$(count_lines '^! LaTeX Error: Invalid UTF-8 byte sequence' <(printf '%s\n' "$errors"))
cut_utf8_sequences doc.bbl >cut.txt
if [ "$cut_errors" != "$(wc -l <cut.txt)" ]; then
  die "$name, $style: $cut_errors invalid UTF-8 errors in the log, $(wc -l <cut.txt) cut sequences in the .bbl"
fi
{
  sed -n 's/^! LaTeX Error: Unicode character .* (\(U+[0-9A-F]*\))$/unicode:\1/p' <<<"$errors"
  sed 's/^/utf8:/' cut.txt
} | sort -u >seen.txt
printf '%s\n' "${allowed[@]}" | sed '/^$/d' | sort -u >allowed.txt

new=$(comm -23 seen.txt allowed.txt)
gone=$(comm -13 seen.txt allowed.txt)
if [ -n "$new" ] || [ -n "$gone" ]; then
  [ -z "$new" ] || show_tex_errors doc.log
  [ -z "$new" ] || echo "errors seen but not allowed: $(tr '\n' ' ' <<<"$new")" >&2
  [ -z "$gone" ] || echo "errors allowed but not seen (take them off the list): $(tr '\n' ' ' <<<"$gone")" >&2
  die "$name, $style: the pdflatex errors differ from the allowed ones"
fi
echo "$name, $style: $written entries written, all in the .bbl; allowed errors seen: $(tr '\n' ' ' <seen.txt)"
