#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Several exports in one run (-o) give each paper once:
#
#   several_inputs_check.sh REFLOOM DATA_DIR
#
# In the default run and with --full: every export in DATA_DIR (*.txt, read
# in place) converted in one run into fwd.bib in name order, and into
# rev.bib in the reverse order, gives as many entries in both (with --full
# the same accession numbers, none twice), and the run's last line says how
# many it wrote; all of them converted into fwd.bib once more write nothing
# and leave it byte for byte as it was; each export named twice gives what
# it gives alone. BibTeX reads fwd.bib without an error into one \bibitem
# for each entry.
#
# Exits 77 (skipped) when DATA_DIR holds no export or bibtex is missing;
# with REFLOOM_REQUIRE_TOOLS=1 a missing bibtex is a failure instead.
set -euo pipefail
export LC_ALL=C

refloom=$1
data_dir=$2
here=$(cd "$(dirname "$0")" && pwd)

. "$here/latex_common.sh"

exports=("$data_dir"/*.txt)
[ -e "${exports[0]}" ] || skip "no export files (*.txt) in $data_dir"
need_style_tools plain
reversed=()
for ((i = ${#exports[@]} - 1; i >= 0; i--)); do reversed+=("${exports[i]}"); done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# convert NAME OUT [OPTION...] -- EXPORT...: one run into OUT; fails unless
# it exits 0 and writes only warnings and its last line to standard error.
convert() {
  local name=$1 out=$2 status=0
  shift 2
  local options=()
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  "$refloom" "${options[@]}" -o "$out" "$@" >"$name.stdout" 2>"$name.stderr" || status=$?
  [ "$status" = 0 ] || die "$name: refloom exited with $status: $(head -5 "$name.stderr")"
  if other_messages "$name.stderr" | grep -aq .; then
    die "$name: more than warnings on standard error: $(other_messages "$name.stderr" | head -5)"
  fi
}

entries_of() { count_lines '^@[a-z]+ \{ ' "$1"; }

for mode in default full; do
  options=()
  [ "$mode" = full ] && options=(--full)
  rm -f fwd.bib rev.bib
  convert "$mode.fwd" fwd.bib "${options[@]}" -- "${exports[@]}"
  convert "$mode.rev" rev.bib "${options[@]}" -- "${reversed[@]}"
  forward=$(entries_of fwd.bib)
  [ "$forward" -gt 0 ] || die "$mode: no entry written"
  [ "$forward" = "$(entries_of rev.bib)" ] ||
    die "$mode: $forward entries in name order, $(entries_of rev.bib) in the reverse order"
  tail -1 "$mode.fwd.stderr" | grep -q "^refloom: $forward entries written to fwd.bib" ||
    die "$mode: the last line does not say $forward entries: $(tail -1 "$mode.fwd.stderr")"
  if [ "$mode" = full ]; then
    python3 "$here/papers_once.py" fwd.bib >fwd.papers
    python3 "$here/papers_once.py" rev.bib >rev.papers
    cmp -s fwd.papers rev.papers || die "full: the two orders give other accession numbers"
  fi

  cp fwd.bib once.bib
  convert "$mode.again" fwd.bib "${options[@]}" -- "${exports[@]}"
  cmp -s once.bib fwd.bib || die "$mode: converting every export again changed fwd.bib"
  grep -q "^refloom: no entry written to fwd.bib" "$mode.again.stderr" ||
    die "$mode: converting every export again wrote entries: $(tail -1 "$mode.again.stderr")"

  for export_file in "${exports[@]}"; do
    rm -f alone.bib twice.bib
    convert "$mode.alone" alone.bib "${options[@]}" -- "$export_file"
    convert "$mode.twice" twice.bib "${options[@]}" -- "$export_file" "$export_file"
    if [ -e alone.bib ] && ! cmp -s alone.bib twice.bib; then
      die "$mode: $(basename "$export_file") named twice does not give what it gives alone"
    fi
  done

  printf '\\citation{*}\n\\bibdata{fwd}\n\\bibstyle{plain}\n' >refs.aux
  run_bibtex refs
  items=$(count_lines '^\\bibitem' refs.bbl)
  [ "$items" = "$forward" ] || die "$mode: fwd.bib holds $forward entries, bibtex made $items items"
  echo "$mode: ${#exports[@]} exports in one run, $forward entries in either order, each paper once"
done
