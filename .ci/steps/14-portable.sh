# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# The test suite built with REFLOOM_LINUX_EXTRAS=OFF, as on a POSIX
# system without Linux's memory hints: the plain paths must convert alike.
# The binary must not call madvise at all. No benchmarks: they are not tests.
set -euo pipefail
export CXXFLAGS="${CXXFLAGS:-} -Werror"
cmake -S . -B build-portable -DBUILD_TESTING=ON -DREFLOOM_LINUX_EXTRAS=OFF -DREFLOOM_BENCH=OFF
cmake --build build-portable --parallel
if nm -u build-portable/refloom | grep -w madvise; then
  echo "the portable build still calls madvise" >&2
  exit 1
fi
# The typesetting tests are left out: their time goes to TeX, not to
# refloom, which the BibTeX group runs on the same exports.
ctest --test-dir build-portable -LE typeset --parallel "$(nproc)" --output-on-failure --no-tests=error
