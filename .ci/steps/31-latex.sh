# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Real documents cite every entry: the bundled sample and each real export
# typeset with pdflatex and bibtex in five styles, with lualatex, biblatex
# and biber, and with pdflatex, biblatex and biber; the special characters
# read back from the PDF; the real exports appended to one .bib; crafted
# exports typeset without TeX reading or writing a file; surnames outside
# ASCII cited by their ASCII keys; complete entries read back against the
# exports' records (title capitals, journal names, AF names, DOIs), a dozen
# real papers cited in plain, IEEEtran and biblatex, and appended without a
# paper twice. Every tool is required (a missing one
# fails the step); the tests run side by side, one for each export and
# style.
set -euo pipefail
cmake -S . -B build -DBUILD_TESTING=ON && cmake --build build --parallel
# On a fresh machine the first lualatex run builds the font-name database;
# build it once here rather than in several tests at the same time.
luaotfload-tool --update
REFLOOM_REQUIRE_TOOLS=1 ctest --test-dir build -L latex --parallel "$(nproc)" --output-on-failure --no-tests=error |
  tee build/latex-checks.log
if grep -qE 'latex\.(real_exports|ascii_keys\.[a-z]+) .*Skipped' build/latex-checks.log; then
  echo "NOTE: no real exports were found; only the sample and the fixtures were typeset"
fi
