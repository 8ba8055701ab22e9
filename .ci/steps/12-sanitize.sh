# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# The test suite again, built with the address and undefined-behaviour
# sanitizers (the REFLOOM_SANITIZE option): any report fails the step. The
# benchmarks are left out; they measure speed, which a sanitized build lacks.
set -euo pipefail
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cmake -S . -B build-san -DBUILD_TESTING=ON -DREFLOOM_SANITIZE=ON -DREFLOOM_BENCH=OFF
cmake --build build-san --parallel
# The typesetting tests are left out: their time goes to TeX, not to
# refloom, which the BibTeX group runs on the same exports. So is the race
# group's 2,000 trials (over four minutes sanitized); the 200 of its unit
# test run here.
ctest --test-dir build-san -LE 'typeset|race' --parallel "$(nproc)" --output-on-failure --no-tests=error
