# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# The README's test command, word for word, with warnings as errors.
set -euo pipefail
export CXXFLAGS="${CXXFLAGS:-} -Werror"
cmake -S . -B build -DBUILD_TESTING=ON && cmake --build build --parallel && ctest --test-dir build --parallel "$(nproc)" --output-on-failure
