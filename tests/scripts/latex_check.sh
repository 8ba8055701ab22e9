#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Converts one export with refloom and typesets a LaTeX document that cites
# every entry (\nocite{*}) in one bibliography style:
#
#   latex_check.sh [--full] [--ascii] REFLOOM EXPORT STYLE [ALLOWED ...]
#
# STYLE is a classic BibTeX style (plain, alpha, abbrv, unsrt, plainnat,
# IEEEtran, apalike),
# run as pdflatex (T1 fonts, Latin Modern, UTF-8 input), bibtex, pdflatex;
# "biblatex", run as lualatex, biber, lualatex; or "biblatex-pdflatex", run
# as pdflatex (the fonts above), biber, pdflatex.
#
# Fails on a BibTeX or biber error, on a .bbl that does not hold one item
# for each entry written, and on any TeX error other than the ALLOWED ones.
# Entries keep UTF-8 text as it is, which classic BibTeX and pdflatex cannot
# fully handle; each ALLOWED item names one such error (lualatex allows
# none):
#   unicode:U+XXXX    pdflatex has no glyph set up for the character
#   utf8:name:WORD    a style cut the first letter of a name to its first
#                     byte; WORD is the name as the .bbl holds it, the bytes
#                     cut shown as <XX>
#   utf8:label:KEY    alpha cut such a letter in the label of entry KEY
# The errors seen must be exactly the ALLOWED ones, so a new one fails and
# one that no longer happens must be taken off the list.
#
# With --full the export is converted with `refloom --full` (complete
# entries of every type) and more must hold: no BibTeX warning about a
# missing field, no biber warning but about an ISBN whose check digit is
# right, and STYLE may also be "datamodel", `biber --tool
# --validate-datamodel` on the entries, which must report nothing (each
# @article whose record has a JI must hold a shortjournal, so that the check
# sees that field too). Reports
# that the export itself causes are ALLOWED items too (full_reports.sh tells
# how each is traced back to its record): missing:KEY:FIELD and volume:KEY.
#
# With --ascii the export is converted with `refloom --ascii` as well (every
# character outside ASCII a LaTeX command); when that gives the entries of
# the run without it, which another test typesets, the check is skipped.
#
# Exits 77 (skipped) when the export or a tool is missing; with
# REFLOOM_REQUIRE_TOOLS=1 a missing tool is a failure instead.
set -euo pipefail
export LC_ALL=C

full=0
ascii=0
while [ "${1:-}" = --full ] || [ "${1:-}" = --ascii ]; do
  [ "$1" = --full ] && full=1
  [ "$1" = --ascii ] && ascii=1
  shift
done
refloom=$1
export_file=$2
style=$3
shift 3
allowed=("$@")

. "$(dirname "$0")/latex_common.sh"
. "$(dirname "$0")/full_reports.sh"

need_export "$export_file"
need_style_tools "$style"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=$(basename "$export_file")
options=()
[ "$full" = 1 ] && options=(--full)
[ "$full" = 1 ] || [ "$style" != datamodel ] || die "the datamodel check is one of complete entries (--full)"
if [ "$ascii" = 1 ]; then
  convert "$refloom" "$export_file" "$work/utf8.bib" "${options[@]}" >/dev/null
  options+=(--ascii)
fi
written=$(convert "$refloom" "$export_file" "$work/entries.bib" "${options[@]}")
if [ "$ascii" = 1 ] && cmp -s "$work/utf8.bib" "$work/entries.bib"; then
  echo "skipped: $(basename "$export_file") gives the same entries with --ascii as without" >&2
  exit 77
fi
cd "$work"

# compare_with_allowed SEEN WHAT: the items in file SEEN must be exactly the
# ALLOWED ones; each report item must still be caused by its record.
compare_with_allowed() {
  local new gone item
  sort -u "$1" >seen.txt
  printf '%s\n' "${allowed[@]}" | sed '/^$/d' | sort -u >allowed.txt
  new=$(comm -23 seen.txt allowed.txt)
  gone=$(comm -13 seen.txt allowed.txt)
  if [ -n "$new" ] || [ -n "$gone" ]; then
    [ -z "$new" ] || echo "$2 seen but not allowed: $(tr '\n' ' ' <<<"$new")" >&2
    [ -z "$gone" ] || echo "$2 allowed but not seen (take them off the list): $(tr '\n' ' ' <<<"$gone")" >&2
    die "$name, $style: the $2 differ from the allowed ones"
  fi
  while read -r item; do confirm_report "$item"; done <allowed.txt
}

# check_shortjournals: every @article whose record (a PT J with a JI) is
# in the export holds a shortjournal, so that the data-model check sees that
# field wherever refloom writes it; prints how many it found.
check_shortjournals() {
  local missing
  missing=$(awk '{ sub(/\r$/, "") }
      FNR == NR && /^(null)?PT / { journal = ($0 ~ /PT J/); ji = 0; ut = "" }
      FNR == NR && /^JI / { ji = 1 }
      FNR == NR && /^UT / { ut = substr($0, 4); sub(/[ \t]+$/, "", ut) }
      FNR == NR && /^ER/ { if (journal && ji && ut != "") wanted[ut] = 1 }
      FNR == NR { next }
      /^@[a-z]+ \{ / { article = ($1 == "@article"); short = 0; key = $3; sub(/,$/, "", key) }
      article && /^     shortjournal = / { short = 1 }
      article && /^     library = / {
        lib = $0; sub(/^     library = \{/, "", lib); sub(/\},?$/, "", lib)
        if ((lib in wanted) && !short) print key
      }' "$export_file" entries.bib | head -5 | tr "\n" " ")
  [ -z "$missing" ] || die "$name: articles whose record has a JI but whose entry no shortjournal: $missing"
  count_lines '^     shortjournal = ' entries.bib
}

if [ "$style" = datamodel ]; then
  status=0
  timeout "${REFLOOM_TEX_TIME_LIMIT:-180}" biber --tool --validate-datamodel \
    --output-file=validated.bib entries.bib >datamodel.out 2>&1 || status=$?
  if [ "$status" != 0 ] || grep -aq 'ERROR' datamodel.out; then
    grep -a 'ERROR' datamodel.out | head -20 >&2
    die "biber --validate-datamodel failed on the entries of $name (status $status)"
  fi
  check_biber_warnings datamodel.out
  datamodel_reports datamodel.out >reports.txt
  compare_with_allowed reports.txt "data-model reports"
  shortjournals=$(check_shortjournals)
  echo "$name, data model: $written entries, $shortjournals with a shortjournal; reports, all caused by the export: $(tr '\n' ' ' <seen.txt)"
  exit 0
fi

# check_item_count COUNT WHAT: the .bbl must hold one item for each entry.
check_item_count() {
  [ "$1" = "$written" ] || die "$name, $style: $written entries written, $1 $2 in the .bbl"
}

if [ "$style" = biblatex ]; then
  [ "${#allowed[@]}" = 0 ] || die "lualatex with biber allows no error, yet some are listed: ${allowed[*]}"
  typeset_in_style doc "$style" entries
  if [ -n "$(tex_error_lines doc.log)" ]; then
    show_tex_errors doc.log
    die "$name: lualatex reported errors on the biblatex bibliography"
  fi
  check_item_count "$(bbl_item_count "$style" doc.bbl)" '\entry items'
  [ "$full" = 0 ] || check_biber_warnings doc.blg
  echo "$name, biblatex: $written entries written and typeset without an error"
  exit 0
fi

typeset_in_style doc "$style" entries
check_item_count "$(bbl_item_count "$style" doc.bbl)" 'items'
[ "$style" != biblatex-pdflatex ] || [ "$full" = 0 ] || check_biber_warnings doc.blg

# Sorts each error of the last pdflatex run (with BibTeX or biber) into the
# ones UTF-8 text can cause and the rest.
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
  # Complete entries: BibTeX's warnings about missing fields count as well.
  [ "$full" = 0 ] || [ "$style" = biblatex-pdflatex ] || bibtex_missing_reports doc.blg
} >errors.txt
if ! (compare_with_allowed errors.txt "errors and reports"); then
  show_tex_errors doc.log
  exit 1
fi
echo "$name, $style: $written entries written, all in the .bbl; allowed errors and reports seen: $(tr '\n' ' ' <seen.txt)"
