# Keeps the benchmark working: builds it, converts a small generated export
# and checks the output. Timings are printed but never fail this step.
set -euo pipefail
bash bench/run --tiny
