# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Shared by the check scripts: helpers to skip a check (exit 77, which ctest
# reports as skipped) or fail it.

skip() {
  echo "SKIPPED: $*"
  exit 77
}
die() {
  echo "FAILED: $*" >&2
  exit 1
}
# A missing tool skips the check, or fails it under REFLOOM_REQUIRE_TOOLS=1
# (continuous integration installs every tool).
need_tool() {
  command -v "$1" >/dev/null && return 0
  [ "${REFLOOM_REQUIRE_TOOLS:-0}" = 1 ] && die "$1 is not installed"
  skip "$1 is not installed"
}
# need_export PATH: skips the check unless PATH is an export file; a folder
# there means the real exports are missing (no *.txt in it).
need_export() {
  [ -e "$1" ] || skip "no export at $1"
  [ -d "$1" ] && skip "no export files (*.txt) in $1"
  return 0
}
# other_messages STDERR: the lines of a run's standard error that are
# neither warnings nor the line that ends every run that converts
# ("refloom: 3 entries written to OUT", the last line).
other_messages() {
  LC_ALL=C awk -v last="$(wc -l <"$1")" '
    /^refloom: warning: / { next }
    NR == last && /^refloom: (no entry|1 entry|[0-9]+ entries) written to / { next }
    { print }' "$1"
}
