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

# Converts the export into the folder RUN (its digests as DIGESTS lines
# `NAME RUN PART SHA256`), with the options after RUN; with `--pipe` first
# the export comes through a pipe, and the warnings name it as given.
convert() {
  local pipe=0
  if [ "$1" = --pipe ]; then
    pipe=1
    shift
  fi
  local run=$1
  shift
  mkdir "$work/$run"
  if [ "$pipe" = 1 ]; then
    (cd "$export_dir" && cat "$name" | "$refloom" "$@" /dev/stdin "$work/$run/out.bib" \
      > "$work/$run/console" 2> "$work/$run/warnings")
    status=$?
    sed -i "s|/dev/stdin|$name|g" "$work/$run/warnings"
  else
    (cd "$export_dir" && "$refloom" "$@" "$name" "$work/$run/out.bib" \
      > "$work/$run/console" 2> "$work/$run/warnings")
    status=$?
  fi
  echo "$name $run entries $(digest "$work/$run/out.bib")"
  echo "$name $run console $(digest "$work/$run/console")"
  echo "$name $run warnings $(digest_warnings "$work/$run/warnings" "$run")"
  echo "$name $run status $status"
}

lines=("$name export $(digest "$export_dir/$name")")
for run in default full; do
  flag=()
  [ "$run" = full ] && flag=(--full)
  mapfile -t -O "${#lines[@]}" lines < <(convert "$run" "${flag[@]}")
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

# However many threads read the export, and through a pipe, the bytes are
# the same: each such run is compared with the run above. An export of
# 8 MiB or less is read on one thread whatever -j says, so only a larger
# one is run again.
size=$(wc -c < "$export_dir/$name")
if [ "$size" -le $((8 << 20)) ]; then
  echo "$name: default and --full runs give the recorded output"
  exit 0
fi
for run in default full; do
  flag=()
  [ "$run" = full ] && flag=(--full)
  # -j N for N threads; 255 is more than the parts of any export tested.
  for variant in 1 2 8 255 pipe; do
    if [ "$variant" = pipe ]; then
      variant_lines=$(convert --pipe "$run-$variant" "${flag[@]}")
    else
      variant_lines=$(convert "$run-$variant" "${flag[@]}" -j "$variant")
    fi
    while read -r _ _ part got; do
      want=$(printf '%s\n' "${lines[@]}" | awk -v r="$run" -v p="$part" '$2 == r && $3 == p { print $4 }')
      if [ "$want" != "$got" ]; then
        echo "FAILED: $name, $run run with $variant: $part differs from the run without -j" >&2
        exit 1
      fi
    done <<< "$variant_lines"
    rm -rf "${work:?}/$run-$variant"
  done
done

echo "$name: default and --full runs give the recorded output, also on 1, 2, 8 and 255 threads and through a pipe"
