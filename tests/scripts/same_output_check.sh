#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Converts one export with refloom, by default and with --full, and compares
# the SHA-256 digests of what each run gives (the entries file, standard
# output, standard error and the exit status) with those recorded in
# DIGESTS from an earlier revision, so that a change meant to leave the
# output alone is shown to do so, byte for byte.
#
#   same_output_check.sh [--print] REFLOOM DIGESTS NAME EXPORT
#   same_output_check.sh [--print] REFLOOM DIGESTS NAME --generated RECORDS SEED GENERATOR
#
# NAME is the export's name in DIGESTS and on refloom's command line (the
# warnings name the input as given). EXPORT is read in place; with
# --generated the export is made by GENERATOR (bench/gen-export) into a
# scratch folder and removed at the end. The export's own digest is
# compared first, so a changed export is told apart from a changed output.
# With --print the digest lines are written on standard output instead of
# compared: that is how DIGESTS is made, with the binary of the revision
# compared with.
#
# Exits 77 (skipped) when the export is missing or python3 is (with
# REFLOOM_REQUIRE_TOOLS=1 a missing python3 is a failure instead).
set -uo pipefail
export LC_ALL=C

. "$(dirname "$0")/check_common.sh"

print=0
if [ "${1:-}" = --print ]; then
  print=1
  shift
fi
refloom=$1
digests=$2
name=$3
shift 3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "${1:-}" = --generated ]; then
  need_tool python3
  python3 "$4" "$2" "$3" "$work/$name" >/dev/null || die "cannot generate $name"
  export_dir=$work
else
  need_export "$1"
  export_dir=$(cd "$(dirname "$1")" && pwd)
  [ "$(basename "$1")" = "$name" ] || die "$1 is not named $name"
fi

digest() {
  if [ -e "$1" ]; then sha256sum < "$1" | cut -d' ' -f1; else echo none; fi
}
# The warnings name the output, which lies in the scratch folder: as out.bib.
digest_warnings() {
  sed "s|$work/$2/out.bib|out.bib|g" "$1" | sha256sum | cut -d' ' -f1
}

lines=("$name export $(digest "$export_dir/$name")")
for run in default full; do
  flag=()
  [ "$run" = full ] && flag=(--full)
  mkdir "$work/$run"
  (cd "$export_dir" && "$refloom" "${flag[@]}" "$name" "$work/$run/out.bib" \
    > "$work/$run/console" 2> "$work/$run/warnings")
  status=$?
  lines+=("$name $run entries $(digest "$work/$run/out.bib")"
          "$name $run console $(digest "$work/$run/console")"
          "$name $run warnings $(digest_warnings "$work/$run/warnings" "$run")"
          "$name $run status $status")
done

if [ "$print" = 1 ]; then
  printf '%s\n' "${lines[@]}"
  exit 0
fi

grep -q "^$name " "$digests" || die "no digests for $name in $digests"
failed=0
for line in "${lines[@]}"; do
  read -r _ run part got <<< "$line"
  want=$(awk -v n="$name" -v r="$run" -v p="$part" '$1 == n && $2 == r && $3 == p { print $4 }' "$digests")
  if [ "$want" != "$got" ]; then
    if [ "$run" = export ]; then
      die "$name is not the export the digests were taken from (sha256 $got, want $want)"
    fi
    echo "FAILED: $name, $run run: $part differs (sha256 $got, want ${want:-none recorded})" >&2
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
echo "$name: default and --full runs give the recorded output"
