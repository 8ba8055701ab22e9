# The complete entries of `refloom --full` for every real export go through
# pdflatex and bibtex in five styles, lualatex with biblatex and biber, and
# biber's data-model check, with every tool required (a missing one fails
# the step).
set -euo pipefail
cmake -S . -B build && cmake --build build --parallel
REFLOOM_REQUIRE_TOOLS=1 ctest --test-dir build -L latex-full --parallel "$(nproc)" --output-on-failure |
  tee build/latex-full-checks.log
if grep -q 'latex-full\..*\.real_exports .*Skipped' build/latex-full-checks.log; then
  echo "NOTE: no real exports were found; only the golden case went through the tools"
fi
