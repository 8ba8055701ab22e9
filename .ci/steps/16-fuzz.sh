# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Builds the libFuzzer target with clang and fuzzes the whole conversion for
# about a minute. Any crash, sanitizer report, broken property, timeout or
# memory blow-up makes libFuzzer exit non-zero and fails the step; the input
# that caused it is left in build-fuzz/run/findings.
set -euo pipefail
CXX=clang++ cmake -S . -B build-fuzz -DREFLOOM_FUZZ=ON -DREFLOOM_BENCH=OFF -DBUILD_TESTING=OFF
cmake --build build-fuzz --parallel --target refloom_fuzz
# A fresh working corpus each time, so that a run is not shaped by the last.
rm -rf build-fuzz/run
bash fuzz/run.sh build-fuzz/fuzz/refloom_fuzz build-fuzz/run -max_total_time=60
