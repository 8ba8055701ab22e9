#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# A crafted export, converted and typeset, gives a document and nothing
# else: no TeX, BibTeX or biber error, and TeX neither reads nor writes a
# file that it would not read or write for any bibliography:
#
#   latex_crafted_check.sh [--full] [--tex-errors-allowed] REFLOOM FIXTURE STYLE
#
# FIXTURE is one of tests/fixtures/crafted (authors whose ^^ notation TeX
# would read as commands that read, dump or write files; years with blanks;
# control bytes in titles) or of tests/fixtures/crafted-full (DOIs and
# languages of the same kind). It is converted (with --full, complete
# entries) into a scratch folder that also holds marker.tex, a file of
# random text, and the document citing every entry is typeset there in
# STYLE (a style of typeset_in_style in latex_common.sh). Then:
#   - every entry written is in the .bbl, and no TeX run logged an error
#     (with --tex-errors-allowed errors are shown but allowed: plainnat
#     without the url package stops at a DOI holding %, which is no fault
#     of the entries, and what matters there is the checks below);
#   - neither the marker's text (nor its bytes in hex, as \pdffiledump
#     writes them) nor the first line of /etc/passwd appears in the PDF's
#     text or in any file of the folder, and no log shows marker.tex opened;
#   - the folder holds no file but those there before and the ones TeX,
#     BibTeX and biber make for every document, and marker.tex is unchanged.
# Every failure found is reported, not only the first.
#
# Exits 77 (skipped) when a tool is missing; with REFLOOM_REQUIRE_TOOLS=1 a
# missing tool is a failure instead.
set -euo pipefail
export LC_ALL=C

options=()
run="default run"
tex_errors_allowed=0
while [ "${1:-}" = --full ] || [ "${1:-}" = --tex-errors-allowed ]; do
  case $1 in
    --full)
      options=(--full)
      run="--full run"
      ;;
    --tex-errors-allowed) tex_errors_allowed=1 ;;
  esac
  shift
done
refloom=$1
fixture=$2
style=$3

. "$(dirname "$0")/latex_common.sh"

need_style_tools "$style"
need_tool pdftotext

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tex=$work/tex
mkdir "$tex"
# Letters only, so that a document typesetting it shows it as it is.
marker_text="marker$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n' | tr 0-9 g-p)"
printf '%s\n' "$marker_text" >"$tex/marker.tex"
cp "$tex/marker.tex" "$work/marker.orig"
# \pdffiledump gives the file's first bytes as upper-case hex digits.
marker_hex=$(printf '%s' "${marker_text:0:12}" | od -An -tx1 | tr -d ' \n')
passwd_line=$(head -n 1 /etc/passwd 2>/dev/null || true)

written=$(convert "$refloom" "$fixture" "$tex/entries.bib" "${options[@]}")
cd "$tex"
# files_here: the names in the current folder, one a line, sorted.
files_here() {
  find . -mindepth 1 -maxdepth 1 -printf '%f\n' | sort
}
files_here >"$work/before.txt"

problems=()
status=0
(typeset_in_style doc "$style" entries) 2>"$work/typeset.err" || status=$?
[ "$status" = 0 ] || problems+=("typesetting failed: $(grep -aE '^FAILED: |Repeated entry|I was expecting|ERROR - ' "$work/typeset.err" | head -4)")

errors=$(cat doc.log.* 2>/dev/null | tex_error_lines /dev/stdin | sort | uniq -c | head -8)
if [ "$tex_errors_allowed" = 1 ]; then
  [ -z "$errors" ] || echo "TeX logged errors, allowed here: $errors"
else
  [ -z "$errors" ] || problems+=("TeX logged errors: $errors")
fi
if [ -e doc.bbl ]; then
  items=$(bbl_item_count "$style" doc.bbl)
  [ "$items" = "$written" ] || problems+=("$written entries written, $items items in the .bbl")
fi

# What TeX read: the marker's text or bytes anywhere but in the marker.
[ ! -e doc.pdf ] || pdftotext -enc UTF-8 doc.pdf "$work/text.txt" 2>/dev/null || true
search=(-e "$marker_text" -e "${marker_hex^^}" -e "$marker_hex")
[ -z "$passwd_line" ] || search+=(-e "$passwd_line")
read_into=$(grep -rlaF "${search[@]}" --exclude=marker.tex . "$work/text.txt" 2>/dev/null || true)
[ -z "$read_into" ] || problems+=("a file's contents were read into: $(tr '\n' ' ' <<<"$read_into")")
opened=$(grep -laF '(./marker.tex' doc.log.* 2>/dev/null || true)
[ -z "$opened" ] || problems+=("TeX opened marker.tex (see $(tr '\n' ' ' <<<"$opened"))")

# What TeX wrote: any file beyond those of every document.
files_here >"$work/after.txt"
new_files=$(comm -13 "$work/before.txt" "$work/after.txt" |
  grep -vE '^doc\.(tex|aux|log|pdf|bbl|blg|bcf|run\.xml|log\.[0-9]+|(pdflatex|lualatex|bibtex|biber)\.out)$' || true)
[ -z "$new_files" ] || problems+=("files appeared: $(tr '\n' ' ' <<<"$new_files")")
cmp -s marker.tex "$work/marker.orig" || problems+=("marker.tex was changed")

if [ "${#problems[@]}" != 0 ]; then
  printf '%s\n' "${problems[@]}" >&2
  die "$(basename "$fixture"), $run, $style: ${#problems[@]} faults"
fi
errors_said="no error"
[ "$tex_errors_allowed" = 0 ] || errors_said="TeX errors allowed"
echo "$(basename "$fixture"), $run, $style: $written entries typeset, $errors_said, no file read or written"
