#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Appending complete entries (refloom --full) never writes a paper twice:
#
#   full_append_check.sh REFLOOM DATA_DIR
#
# Each export in DATA_DIR (*.txt, read in place) is converted into a file of
# its own, then appended to that file once more: the second run must leave
# the file byte for byte as it was, list no key for the papers it skips and
# say of each, once, "refloom: warning: EXPORT: line N: UT is already in
# OUT as KEY; not written again", N a line of that paper's record and KEY
# its entry's key. Then all the exports are appended to one file in name
# order, and to another in the reverse order: each run keeps what the file
# held, and in the end each file holds one entry for each accession number
# (the library field) of the exports, none twice, keys unique ignoring
# case, and BibTeX reads it without an error.
#
# Exits 77 (skipped) when DATA_DIR holds no export or bibtex is missing;
# with REFLOOM_REQUIRE_TOOLS=1 a missing bibtex is a failure instead.
set -euo pipefail
export LC_ALL=C

refloom=$1
data_dir=$2

. "$(dirname "$0")/latex_common.sh"

exports=("$data_dir"/*.txt)
[ -e "${exports[0]}" ] || skip "no export files (*.txt) in $data_dir"
need_style_tools plain

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# entry_libraries BIB: "KEY LIBRARY" for each entry of BIB, LIBRARY "-" when
# the entry has none.
entry_libraries() {
  awk '/^@[a-z]+ \{ / { if (key != "") print key, lib; key = $3; sub(/,$/, "", key); lib = "-" }
       /^     library = \{/ { lib = $0; sub(/^     library = \{/, "", lib); sub(/\},?$/, "", lib) }
       END { if (key != "") print key, lib }' "$1"
}

# record_lines EXPORT: "UT FIRST LAST" for each record of EXPORT, the lines
# it spans (from the line after the previous ER, or the first line, to its
# own ER).
record_lines() {
  awk '{ sub(/\r$/, "") }
       /^UT / { ut = substr($0, 4); sub(/[ \t]+$/, "", ut) }
       /^ER( |$)/ { if (ut != "") print ut, first, NR; ut = ""; first = NR + 1 }
       NR == 1 { first = 1 }' "$1"
}

# run_refloom RUN EXPORT OUT: refloom --full appends EXPORT to OUT; its
# output goes to RUN.stdout and RUN.stderr. Fails unless it exits 0, keeps
# what OUT held and writes only warnings to standard error.
run_refloom() {
  local run=$1 export_file=$2 out=$3 status=0
  if [ -e "$out" ]; then cp "$out" before.bib; else : >before.bib; fi
  "$refloom" --full "$export_file" "$out" >"$run.stdout" 2>"$run.stderr" || status=$?
  [ "$status" = 0 ] || die "refloom exited with $status appending $export_file to $out: $(head -5 "$run.stderr")"
  cmp -s -n "$(stat -c %s before.bib)" before.bib "$out" ||
    die "appending $export_file changed what $out held before"
  if other_messages "$run.stderr" | grep -aq .; then
    die "appending $export_file wrote more than warnings: $(other_messages "$run.stderr" | head -5)"
  fi
}

# skip_warnings RUN: "UT KEY LINE" of each warning of RUN about a paper
# not written again because it is already in the output file.
skip_warnings() {
  sed -n 's/^refloom: warning: .*: line \([0-9]*\): \([^ ]*\) is already in .* as \([^ ]*\); not written again$/\2 \3 \1/p' \
    "$1.stderr" | sort
}

# check_twice EXPORT: the export appended to its own file a second time.
check_twice() {
  local export_file=$1 name stem entries skipped bad listed
  name=$(basename "$export_file")
  stem=${name%.txt}
  run_refloom "$stem.once" "$export_file" "$stem.bib"
  cp "$stem.bib" "$stem.first.bib"
  run_refloom "$stem.twice" "$export_file" "$stem.bib"
  cmp -s "$stem.first.bib" "$stem.bib" ||
    die "$name appended twice with --full gives another file than once: $(diff "$stem.first.bib" "$stem.bib" | head -8)"

  entry_libraries "$stem.bib" | awk '$2 != "-" { print $2, $1 }' | sort >"$stem.ids"
  entries=$(wc -l <"$stem.ids")
  [ "$entries" -gt 0 ] || die "$name: no entry has a library field; the check proves nothing"
  skip_warnings "$stem.twice" >"$stem.skipped"
  awk '{ print $1, $2 }' "$stem.skipped" >"$stem.skipped.keys"
  if ! cmp -s "$stem.ids" "$stem.skipped.keys"; then
    echo "papers without a warning: $(comm -23 "$stem.ids" "$stem.skipped.keys" | head -5 | tr '\n' ' ')" >&2
    echo "warnings for no such paper, or repeated: $(comm -13 "$stem.ids" "$stem.skipped.keys" | head -5 | tr '\n' ' ')" >&2
    echo "standard error: $(grep -av ' line [0-9]*: .* is already in ' "$stem.twice.stderr" | head -3)" >&2
    die "$name appended twice: not one warning, naming its key, for each of its $entries papers"
  fi
  # Each warning's line lies in the record of the paper it names.
  bad=$(awk 'NR == FNR { first[$1] = $2; last[$1] = $3; next }
             !($1 in first) || $3 < first[$1] || $3 > last[$1] { print }' \
    <(record_lines "$export_file") "$stem.skipped" | head -5)
  [ -z "$bad" ] || die "$name: warnings whose line is not in the record of their paper: $bad"
  grep -aqF "refloom: warning: $export_file: line " "$stem.twice.stderr" ||
    die "$name: the warnings do not name the export as given ($export_file)"
  grep -aqF " is already in $stem.bib as " "$stem.twice.stderr" ||
    die "$name: the warnings do not name the output file as given ($stem.bib)"
  listed=$(($(wc -l <"$stem.once.stdout") - $(wc -l <"$stem.twice.stdout")))
  [ "$listed" = "$entries" ] ||
    die "$name appended twice: $entries papers skipped, yet $listed fewer lines listed than the first time"
  echo "$name twice: the file unchanged, $entries papers skipped with a warning each"
}

# check_order OUT EXPORT...: the exports appended to OUT one after another.
check_order() {
  local out=$1 run=0 export_file doubles
  shift
  for export_file in "$@"; do
    run=$((run + 1))
    run_refloom "$out.$run" "$export_file" "$out"
  done
  entry_libraries "$out" >"$out.entries"
  doubles=$(awk '$2 != "-" { print $2 }' "$out.entries" | sort | uniq -d | head -5)
  [ -z "$doubles" ] || die "$out: papers written twice: $(tr '\n' ' ' <<<"$doubles")"
  awk '$2 != "-" { print $2 }' "$out.entries" | sort >"$out.papers"
  if ! cmp -s all.papers "$out.papers"; then
    echo "papers missing: $(comm -23 all.papers "$out.papers" | head -5 | tr '\n' ' ')" >&2
    die "$out: not one entry for each paper of the exports"
  fi
  [ "$(awk '$2 == "-"' "$out.entries" | wc -l)" = "$without_library" ] ||
    die "$out: the entries without a library field are not those of the exports"
  doubles=$(awk '{ print $1 }' "$out.entries" | tr 'A-Z' 'a-z' | sort | uniq -d | head -5)
  [ -z "$doubles" ] || die "$out: keys more than once (ignoring case): $(tr '\n' ' ' <<<"$doubles")"
  echo "$out: $(wc -l <"$out.entries") entries, one for each of the $(wc -l <all.papers) papers"
}

for export_file in "${exports[@]}"; do check_twice "$export_file"; done

# The papers of all the exports, each once, and the entries without an
# accession number, from the exports' own files.
cat ./*.ids | awk '{ print $1 }' | sort -u >all.papers
without_library=0
for export_file in "${exports[@]}"; do
  name=$(basename "$export_file" .txt)
  without_library=$((without_library + $(entry_libraries "$name.bib" | awk '$2 == "-"' | wc -l)))
done
[ "$(cat ./*.ids | wc -l)" -gt "$(wc -l <all.papers)" ] ||
  echo "NOTE: no paper is in two exports; the orders below prove less"

reversed=()
for ((i = ${#exports[@]} - 1; i >= 0; i--)); do reversed+=("${exports[i]}"); done
check_order forward.bib "${exports[@]}"
check_order backward.bib "${reversed[@]}"

printf '\\citation{*}\n\\bibdata{forward}\n\\bibstyle{plain}\n' >forward.aux
run_bibtex forward
[ "$(count_lines '^\\bibitem' forward.bbl)" = "$(wc -l <forward.bib.entries)" ] ||
  die "forward.bib: bibtex made $(count_lines '^\\bibitem' forward.bbl) items of $(wc -l <forward.bib.entries) entries"
echo "forward.bib read by bibtex without an error"
