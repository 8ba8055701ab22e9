# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# The README's test command, word for word, with warnings as errors: every
# group (unit, same-output, BibTeX, LaTeX, packaging) in one parallel run.
set -euo pipefail
export CXXFLAGS="${CXXFLAGS:-} -Werror"
cmake -S . -B build -DBUILD_TESTING=ON && cmake --build build --parallel && ctest --test-dir build --parallel "$(nproc)" --output-on-failure | tee build/checks.log
if grep -qE '(bibtex|latex)\.real[_.].* Skipped' build/checks.log; then
  echo "NOTE: no real exports were found; only the sample and the fixtures went through BibTeX and LaTeX"
fi
