# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Keeps the benchmark working: builds it (warnings as errors, as the tests
# are), converts a small generated export and checks the output. Timings are
# printed but never fail this step.
set -euo pipefail
export CXXFLAGS="${CXXFLAGS:-} -Werror"
bash bench/run --tiny
# Memory, spread and threads on an export just large enough to be read in
# parts; every thread count must write the bytes of one.
python3 bench/scale --sizes 2000 --quick
