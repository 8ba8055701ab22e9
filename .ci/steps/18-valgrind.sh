# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Converts the bundled sample export once under valgrind's memcheck: any
# invalid read or write, use of an uninitialised value or definite leak fails
# the step, and the entries must equal those of the same binary run natively.
set -euo pipefail
cmake -S . -B build-valgrind -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DREFLOOM_BENCH=OFF
cmake --build build-valgrind --parallel --target refloom
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build-valgrind/refloom sample/export.txt "$scratch/native.bib" > "$scratch/native.out"
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
  build-valgrind/refloom sample/export.txt "$scratch/valgrind.bib" > "$scratch/valgrind.out"
cmp "$scratch/native.bib" "$scratch/valgrind.bib"
cmp "$scratch/native.out" "$scratch/valgrind.out"
test -s "$scratch/valgrind.bib"
