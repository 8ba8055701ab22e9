# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# The real BibTeX reads every entry refloom writes for the bundled sample and
# for each real export, with bibtex required (a missing one fails the step).
set -euo pipefail
cmake -S . -B build -DBUILD_TESTING=ON && cmake --build build --parallel
REFLOOM_REQUIRE_TOOLS=1 ctest --test-dir build -L bibtex --output-on-failure --no-tests=error | tee build/bibtex-checks.log
if grep -q 'bibtex\.real_exports .*Skipped' build/bibtex-checks.log; then
  echo "NOTE: no real exports were found; only the bundled sample went through BibTeX"
fi
