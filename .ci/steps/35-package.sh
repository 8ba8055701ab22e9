# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Install into a scratch prefix, build the .deb, unpack it into a scratch
# root and put it through lintian, and check the manual page with mandoc,
# groff and man; every tool is required here.
set -euo pipefail
cmake -S . -B build -DBUILD_TESTING=ON && cmake --build build --parallel
REFLOOM_REQUIRE_TOOLS=1 ctest --test-dir build -L packaging --output-on-failure --no-tests=error
