#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# An output file that holds an entry in a layout refloom never writes still
# keeps its keys to itself:
#
#   odd_output_check.sh REFLOOM EXPORT
#
# K is the first key that EXPORT gives in a file of its own. For each odd
# layout (a byte-order mark before "@article{K,", the key on the next line,
# "@ article", "@my-type", two entries on one line, CR-only line ends, after
# a NUL, inside a field value), a .bib holding K in that layout gets EXPORT
# appended with `refloom EXPORT FILE`. The run must warn that K is already in
# the file, and BibTeX (plain style, every entry cited) must read the result
# without an error, above all without a "Repeated entry", into a \bibitem
# for each key the run wrote.
#
# Exits 77 (skipped) when bibtex is missing; with REFLOOM_REQUIRE_TOOLS=1 a
# missing bibtex is a failure instead.
set -euo pipefail
export LC_ALL=C

refloom=$1
export_file=$2

. "$(dirname "$0")/latex_common.sh"

need_export "$export_file"
need_tool bibtex
kpsewhich plain.bst >/dev/null 2>&1 || skip "plain.bst is not installed (Debian: texlive-base)"

# The runs below work in a scratch folder.
refloom=$(realpath "$refloom")
export_file=$(realpath "$export_file")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$refloom" "$export_file" fresh.bib >fresh.stdout 2>fresh.stderr ||
  die "refloom failed on $export_file: $(cat fresh.stderr)"
key=$(sed -n 's/^@[a-z]* { \(.*\),$/\1/p' fresh.bib | head -1)
[ -n "$key" ] || die "$export_file gives no entry"

# write_layout NAME: NAME.bib, holding $key in the layout NAME.
write_layout() {
  case $1 in
    byte-order-mark) printf '\357\273\277@article{%s,\n  title = {Odd}\n}\n' "$key" ;;
    key-on-next-line) printf '@article{\n  %s,\n  title = {Odd}\n}\n' "$key" ;;
    space-before-type) printf '@ article{%s,\n  title = {Odd}\n}\n' "$key" ;;
    hyphen-in-type) printf '@my-type{%s,\n  title = {Odd}\n}\n' "$key" ;;
    two-on-one-line) printf '@misc{other2001, title = {One}} @article{%s, title = {Odd}}\n' "$key" ;;
    cr-line-ends) printf '@misc{other2001,\r  title = {One}\r}\r@article{%s,\r  title = {Odd}\r}\r' "$key" ;;
    after-nul) printf 'text\000@article{%s,\n  title = {Odd}\n}\n' "$key" ;;
    inside-a-value) printf '@misc{other2001,\n  note = {see @article{%s, x}}\n}\n' "$key" ;;
  esac >"$1.bib"
}

layouts=(byte-order-mark key-on-next-line space-before-type hyphen-in-type two-on-one-line
  cr-line-ends after-nul inside-a-value)
for layout in "${layouts[@]}"; do
  write_layout "$layout"
  before=$(stat -c %s "$layout.bib")
  "$refloom" "$export_file" "$layout.bib" >"$layout.stdout" 2>"$layout.stderr" ||
    die "$layout: refloom failed: $(cat "$layout.stderr")"
  grep -qF "refloom: warning: key $key is already in $layout.bib;" "$layout.stderr" ||
    die "$layout: the run did not find $key in the file: $(cat "$layout.stderr")"
  printf '\\citation{*}\n\\bibdata{%s}\n\\bibstyle{plain}\n' "$layout" >"$layout.aux"
  run_bibtex "$layout"
  # The keys of the entries this run appended, each of which BibTeX must have
  # read.
  tail -c +"$((before + 1))" "$layout.bib" | sed -n 's/^@[a-z]* { \(.*\),$/\1/p' >"$layout.keys"
  [ -s "$layout.keys" ] || die "$layout: the run appended no entry"
  while read -r written; do
    grep -qF "\\bibitem{$written}" "$layout.bbl" ||
      die "$layout: bibtex made no \\bibitem for $written"
  done <"$layout.keys"
  echo "$layout: $key moved off, $(wc -l <"$layout.keys") entries appended, read by bibtex"
done
