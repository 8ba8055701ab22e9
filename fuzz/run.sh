#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Runs the conversion fuzzer on a working corpus made of the committed seeds
# and the inputs of the golden test cases (of the default run and of complete
# entries), with the format's dictionary.
#
#   fuzz/run.sh FUZZER WORKDIR [libFuzzer options...]
#
# WORKDIR/corpus keeps what the fuzzer finds interesting (reused by the next
# run); WORKDIR/findings receives any input that breaks a property or crashes.
# Options given here come after the defaults below and override them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fuzzer=$1
work=$2
shift 2
mkdir -p "$work/corpus" "$work/findings"
cp "$here"/seeds/* "$work/corpus/"
for input in "$here"/../tests/cases/*/input.txt "$here"/../tests/full-cases/*/input.txt; do
  [ -e "$input" ] || continue
  cp "$input" "$work/corpus/case-$(basename "$(dirname "$input")").txt"
done
exec "$fuzzer" -dict="$here/refloom.dict" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$work/findings/" -print_final_stats=1 "$@" "$work/corpus"
