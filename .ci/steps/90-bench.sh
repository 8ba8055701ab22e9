# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Keeps the benchmark working: builds it (warnings as errors, as the tests
# are), converts a small generated export and checks the output. Timings are
# printed but never fail this step.
set -euo pipefail
export CXXFLAGS="${CXXFLAGS:-} -Werror"
bash bench/run --tiny
