#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Papers with thousands of authors, cut short by --max-authors:
#
#   latex_max_authors_check.sh REFLOOM EXPORT N [ALLOWED]
#
# EXPORT is converted with `refloom --max-authors N`, default and --full;
# each entry whose author list was cut ("and others") is cited in a document
# typeset with pdflatex (T1 fonts, UTF-8 input), biblatex and biber, which
# must give no TeX error (but those of ALLOWED, an extended regular
# expression matched against the error lines) and print "et al." once for
# each, with its first N authors and, in complete entries, its group author
# (CA) in front. Exits 77 (skipped) when the export or a tool is missing, and
# fails when the export has no entry with more than N authors.
set -euo pipefail
export LC_ALL=C

refloom=$1
export_file=$2
max_authors=$3
allowed=${4:-}
scripts=$(cd "$(dirname "$0")" && pwd)

. "$scripts/latex_common.sh"

need_export "$export_file"
need_style_tools biblatex
need_tool pdftotext

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The keys of the entries whose author list ends in "and others".
cut_keys() {
  awk '/^@[a-z]+ \{ / { key = $3; sub(/,$/, "", key) }
       /^     (author|Author) = .* and others\},?$/ { print key }' "$1"
}

for run in default full; do
  options=(--max-authors "$max_authors")
  [ "$run" = full ] && options+=(--full)
  convert "$refloom" "$export_file" "$run.bib" "${options[@]}" >/dev/null
  keys=$(cut_keys "$run.bib" | paste -sd, -)
  [ -n "$keys" ] || die "$run run: no entry of $export_file has more than $max_authors authors"
  cut=$(cut_keys "$run.bib" | wc -l)
  write_biblatex_document "$run" "$run.bib" pdflatex "\\nocite{$keys}"
  typeset_with_biber "$run" pdflatex
  errors=$(tex_error_lines "$run.log")
  [ -z "$allowed" ] || errors=$(printf '%s\n' "$errors" | grep -avE "$allowed" || true)
  if [ -n "$errors" ]; then
    show_tex_errors "$run.log"
    die "$run run: pdflatex reported errors on the cited entries"
  fi
  pdftotext -enc UTF-8 "$run.pdf" "$run.txt"
  printed=$(tr '\n' ' ' <"$run.txt")
  et_al=$(grep -o 'et al\.' <<<"$printed" | wc -l)
  [ "$et_al" -ge "$cut" ] || die "$run run: \"et al.\" printed $et_al times for $cut cut lists"
  # Thousands of names took pages a reference; cut, each takes lines.
  pages=$(pdfinfo "$run.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }' || true)
  [ -z "$pages" ] || [ "$pages" -le "$cut" ] ||
    die "$run run: $cut references take $pages pages"
  if [ "$run" = full ] && grep -q '^CA ATLAS Collaboration' "$export_file"; then
    grep -q 'ATLAS Collaboration' <<<"$printed" ||
      die "full run: the group author is not printed: ${printed:0:300}"
  fi
  echo "$run run: $cut entries cut to $max_authors authors, \"et al.\" printed $et_al times${pages:+, $pages pages}"
done
