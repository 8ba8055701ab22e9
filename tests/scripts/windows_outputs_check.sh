# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# refloom.exe under Wine against the Linux build, byte for byte: for every
# export given, the default and the complete (--full) entries, a second run
# appending to the first one's output (taken keys, suffixes), and a few
# refusals and failures; each run's entries, standard output, standard error
# and exit status must be the same. Then a file name outside ASCII
# (Müller-2024.txt) must open and give Müller-2024.txt.bib.
#
#   windows_outputs_check.sh LINUX_BINARY WINDOWS_EXE WINE EXPORT...
set -euo pipefail
linux=$1 windows=$2 wine=$3
shift 3
[ $# -gt 0 ] || { echo "no export given" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/linux" "$scratch/windows"
compared=0 failed=0

# run SIDE NAME ARG...: runs one build in its own folder, keeping what it
# printed and its status in files named after NAME.
run() {
  local side=$1 name=$2
  shift 2
  local status=0
  if [ "$side" = linux ]; then
    (cd "$scratch/linux" && "$linux" "$@" >"$name.out" 2>"$name.err" </dev/null) || status=$?
  else
    (cd "$scratch/windows" && "$wine" "$windows" "$@" >"$name.out" 2>"$name.err" </dev/null) || status=$?
  fi
  echo "$status" >"$scratch/$side/$name.status"
}

# same NAME ARG...: runs both builds alike and compares every file the runs
# left, output files included.
same() {
  local name=$1
  shift
  run linux "$name" "$@"
  run windows "$name" "$@"
  compared=$((compared + 1))
  if ! diff -r "$scratch/linux" "$scratch/windows" >"$scratch/diff" 2>&1; then
    failed=$((failed + 1))
    echo "DIFFERS: $name (refloom $*)"
    head -n 40 "$scratch/diff"
  fi
}

for export in "$@"; do
  base=$(basename "$export" .txt)
  same "$base" "$export" "$base.bib"
  same "$base-again" "$export" "$base.bib"
  same "$base-full" --full "$export" "$base-full.bib"
  rm -f "$scratch"/{linux,windows}/"$base"*.bib
done

first=$1
same missing-input no-such-export.txt out.bib
same input-as-output "$first" "$first"
cp "$first" "$scratch/linux/export-copy.txt"
cp "$first" "$scratch/windows/export-copy.txt"
same export-as-output "$first" export-copy.txt
same usage
same help --help
same unknown-option -x "$first"

# A name outside ASCII, read from the command line as Windows keeps it.
cp "$first" "$scratch/linux/Müller-2024.txt"
cp "$first" "$scratch/windows/Müller-2024.txt"
same non-ascii-name Müller-2024.txt
[ -s "$scratch/windows/Müller-2024.txt.bib" ] || {
  failed=$((failed + 1))
  echo "DIFFERS: refloom.exe Müller-2024.txt wrote no Müller-2024.txt.bib"
}

echo "$((compared - failed)) passed, $failed failed"
[ "$failed" = 0 ]
