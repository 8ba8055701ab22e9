# Install into a scratch prefix, build the .deb and unpack it into a scratch
# root, and check the manual page with mandoc, groff and man; every tool is
# required here.
set -euo pipefail
cmake -S . -B build && cmake --build build --parallel
REFLOOM_REQUIRE_TOOLS=1 ctest --test-dir build -L packaging --output-on-failure
