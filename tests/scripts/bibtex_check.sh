#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Converts one export with refloom and has the real BibTeX read the result
# with the standard "plain" style, citing every entry.
#
#   bibtex_check.sh REFLOOM EXPORT [KEY:FIELD ...]
#
# Fails when refloom fails, when it writes no entry, when BibTeX reports an
# error, or when the .bbl does not hold exactly one \bibitem for each entry
# written, under the same key. BibTeX warnings (a missing field) are fine.
#
# Each KEY:FIELD names an entry whose field text, taken unchanged from the
# export, holds unbalanced braces, so that BibTeX cannot read it. Such an
# entry must be written, and its field must really be unbalanced (otherwise
# the exception is stale and the check fails); it is then left out of what
# BibTeX reads, and every other entry must still pass.
#
# Exits 77 (skipped) when the export or bibtex is missing; with
# REFLOOM_REQUIRE_TOOLS=1 a missing bibtex is a failure instead.
set -uo pipefail
export LC_ALL=C

refloom=$1
export_file=$2
shift 2
known=("$@")

. "$(dirname "$0")/check_common.sh"

need_export "$export_file"
if ! command -v bibtex >/dev/null || ! kpsewhich plain.bst >/dev/null 2>&1; then
  [ "${REFLOOM_REQUIRE_TOOLS:-0}" = 1 ] && die "bibtex or plain.bst is not installed"
  skip "bibtex with the plain style is not installed (Debian: texlive-binaries texlive-base)"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=$(basename "$export_file")

# The export is read in place; only refloom's output goes to the scratch dir.
"$refloom" "$export_file" "$work/written.bib" >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" = 0 ] || die "refloom exited with $status on $name: $(cat "$work/stderr")"
# Warnings about lines the export holds outside its records are fine here;
# anything else on standard error is not.
if other_messages "$work/stderr" | grep -q .; then
  die "refloom wrote to standard error on $name: $(cat "$work/stderr")"
fi

written=$(grep -c '^@article { ' "$work/written.bib")
[ "$written" -gt 0 ] || die "refloom wrote no entry for $name"

# Prints the brace depth left over at the end of FIELD's text in entry KEY
# ("negative" if a closing brace comes first), or "missing".
field_balance() {
  awk -v key="$1" -v field="$2" '
    $0 == "@article { " key "," { inside = 1; entries++; next }
    /^@article \{ / { inside = 0 }
    inside && index($0, "     " field " = {") == 1 {
      text = substr($0, length("     " field " = {") + 1)
      sub(/,$/, "", text)
      sub(/}$/, "", text)
      depth = 0; negative = 0
      for (i = 1; i <= length(text); i++) {
        c = substr(text, i, 1)
        if (c == "{") depth++
        else if (c == "}" && --depth < 0) negative = 1
      }
      found = 1
    }
    END {
      if (entries != 1 || !found) print "missing"
      else if (negative) print "negative"
      else print depth
    }' "$work/written.bib"
}

cp "$work/written.bib" "$work/checked.bib"
set_aside=0
for case in "${known[@]}"; do
  key=${case%%:*}
  field=${case#*:}
  balance=$(field_balance "$key" "$field")
  case $balance in
    missing) die "known case $key ($field) of $name: no such entry or field is written; update the list" ;;
    0) die "known case $key ($field) of $name: its braces now balance; remove it from the list" ;;
  esac
  echo "known case: $key in $name has unbalanced braces in its $field ($balance); left out of the BibTeX run"
  awk -v key="$key" '
    $0 == "@article { " key "," { drop = 1 }
    !drop { print }
    drop && $0 == "" { drop = 0 }' "$work/checked.bib" >"$work/next.bib"
  mv "$work/next.bib" "$work/checked.bib"
  set_aside=$((set_aside + 1))
done
expected=$((written - set_aside))

cd "$work" || die "cannot enter $work"
printf '\\citation{*}\n\\bibdata{checked}\n\\bibstyle{plain}\n' >refs.aux
bibtex refs >bibtex.out 2>&1
bibtex_status=$?
if [ "$bibtex_status" -ge 2 ] || grep -q 'error message' refs.blg; then
  cat refs.blg >&2
  die "bibtex reported errors on the entries of $name (status $bibtex_status)"
fi

items=$(grep -c '^\\bibitem' refs.bbl)
if [ "$items" != "$expected" ]; then
  die "$name: $expected entries given to bibtex, $items \\bibitem lines in the .bbl"
fi
# The same keys, not just as many.
sed -n 's/^@article { \(.*\),$/\1/p' checked.bib | sort >keys.written
sed -n 's/^\\bibitem{\(.*\)}$/\1/p' refs.bbl | sort >keys.bibtex
if ! cmp -s keys.written keys.bibtex; then
  diff keys.written keys.bibtex | head -20 >&2
  die "$name: the .bbl keys differ from the keys written"
fi

warnings=$(grep -c '^Warning--' refs.blg)
echo "$name: $written entries written, $items read by bibtex ($warnings warnings, $set_aside known cases set aside)"
