#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Appending many exports to one .bib keeps every key unique, writes no
# paper twice and says so:
#
#   append_check.sh REFLOOM DATA_DIR
#
# Every export in DATA_DIR (*.txt, in name order, read in place) is appended
# to one all.bib with `refloom EXPORT all.bib`, then the first export once
# more. Each run must keep what all.bib held and list the lines of a fresh
# run of that export into a file of its own, but for the records whose
# paper all.bib holds already: each of those is left out, with one warning
# "...; not written again", and the run writes that many entries fewer.
# When none is left out, every key that was taken must be named by exactly
# one warning on standard error, "refloom: warning: key K is already in
# all.bib; the new entry is K2", K being the fresh run's key and K2 the one
# listed, and no warning may name a key that did not change; otherwise
# each such warning names a key the run listed. The first export appended
# again writes nothing. In the end every key of all.bib is unique ignoring
# case, and BibTeX (plain style, every entry cited) reads all.bib without
# an error (no "Repeated entry" above all) into one \bibitem for each
# entry.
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

# The warnings a run should give: one for each listed line that differs from
# the fresh run's, naming the fresh key and the new one.
expected_warnings() {
  awk 'NR == FNR { fresh[FNR] = $0; next }
       $0 != fresh[FNR] { print "refloom: warning: key " fresh[FNR] " is already in all.bib; the new entry is " $0 }' \
    "$1" "$2"
}

# append_one RUN EXPORT: appends EXPORT to all.bib and checks that run
# against a fresh one.
append_one() {
  local run=$1 export_file=$2 status=0 fresh_entries new_entries name
  name=$(basename "$export_file")
  if [ -e all.bib ]; then cp all.bib before.bib; else : >before.bib; fi
  "$refloom" "$export_file" all.bib >"run$run.stdout" 2>"run$run.stderr" || status=$?
  [ "$status" = 0 ] || die "refloom exited with $status appending $name: $(cat "run$run.stderr")"
  cmp -s -n "$(stat -c %s before.bib)" before.bib all.bib ||
    die "appending $name changed what all.bib held before"
  "$refloom" "$export_file" "fresh$run.bib" >"fresh$run.stdout" 2>"fresh$run.stderr" ||
    die "refloom failed on $name alone: $(cat "fresh$run.stderr")"

  left_out=$(grep -c '; not written again$' "run$run.stderr" || true)
  [ "$(wc -l <"run$run.stdout")" = "$(($(wc -l <"fresh$run.stdout") - left_out))" ] ||
    die "appending $name listed $(wc -l <"run$run.stdout") lines, alone it lists $(wc -l <"fresh$run.stdout") and $left_out were left out"
  fresh_entries=$(count_lines '^@article { ' "fresh$run.bib")
  new_entries=$(($(count_lines '^@article { ' all.bib) - $(count_lines '^@article { ' before.bib)))
  [ "$new_entries" = "$((fresh_entries - left_out))" ] ||
    die "appending $name added $new_entries entries, alone it writes $fresh_entries and $left_out were left out"

  if other_messages "run$run.stderr" | grep -q .; then
    die "appending $name wrote more than warnings to standard error: $(other_messages "run$run.stderr" | head -5)"
  fi
  grep -F ' is already in all.bib; the new entry is ' "run$run.stderr" | sort >given.txt || true
  if [ "$left_out" = 0 ]; then
    expected_warnings "fresh$run.stdout" "run$run.stdout" | sort >expected.txt
    if ! cmp -s expected.txt given.txt; then
      echo "keys that changed without a warning: $(comm -23 expected.txt given.txt | head -10)" >&2
      echo "warnings for keys that did not change that way: $(comm -13 expected.txt given.txt | head -10)" >&2
      die "appending $name: the key warnings do not match the keys that changed"
    fi
  else
    sed 's/.* the new entry is //' given.txt | sort >named.txt
    sort "run$run.stdout" >listed.txt
    [ -z "$(comm -23 named.txt listed.txt)" ] ||
      die "appending $name: key warnings name keys it did not list: $(comm -23 named.txt listed.txt | head -5)"
  fi
  moved=$((moved + $(wc -l <given.txt)))
  last_new_entries=$new_entries last_left_out=$left_out
  echo "$name: $new_entries entries appended, $(wc -l <given.txt) keys moved off taken ones, $left_out papers left out"
}

run=0
moved=0
for export_file in "${exports[@]}" "${exports[0]}"; do
  run=$((run + 1))
  append_one "$run" "$export_file"
done

entries=$(count_lines '^@article { ' all.bib)
# BibTeX ignores the case of ASCII letters in keys, and only theirs.
clashes=$(sed -n 's/^@article { \(.*\),$/\1/p' all.bib | tr 'A-Z' 'a-z' | sort | uniq -d)
[ -z "$clashes" ] || die "all.bib holds keys more than once (ignoring case): $(head -10 <<<"$clashes" | tr "\n" " ")"
# The last run re-appends the first export, whose papers are all there.
[ "$last_new_entries" = 0 ] || die "appending the first export again wrote $last_new_entries entries"
[ "$last_left_out" -gt 0 ] || die "appending the first export again left nothing out; the check proves nothing"
[ "$moved" -gt 0 ] || die "no run moved a key; the check proves nothing"

printf '\\citation{*}\n\\bibdata{all}\n\\bibstyle{plain}\n' >refs.aux
run_bibtex refs
items=$(count_lines '^\\bibitem' refs.bbl)
[ "$items" = "$entries" ] || die "all.bib holds $entries entries, bibtex made $items \\bibitem items"
echo "all.bib: $entries entries from $run runs, keys unique ignoring case, read by bibtex without an error"
