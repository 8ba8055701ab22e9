# The README's test command, word for word, with warnings as errors.
set -euo pipefail
export CXXFLAGS="${CXXFLAGS:-} -Werror"
cmake -S . -B build && cmake --build build --parallel && ctest --test-dir build --output-on-failure
