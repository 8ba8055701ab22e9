#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Fails when a C++ source of the tree is not as clang-format writes it with
# the checked-in .clang-format, and names the files:
#
#   format_check.sh ROOT
#
# Exits 77 (skipped) without clang-format; with REFLOOM_REQUIRE_TOOLS=1 that
# is a failure instead. `clang-format -i FILE...` mends what it names.
set -euo pipefail
root=$1
if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (Debian package clang-format)" >&2
  [ "${REFLOOM_REQUIRE_TOOLS:-0}" = 1 ] && exit 1
  exit 77
fi
cd "$root"
mapfile -t files < <(git ls-files -- '*.h' '*.cc' 2>/dev/null || find src tests bench fuzz -name '*.h' -o -name '*.cc')
unformatted=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ "${#unformatted[@]}" -gt 0 ]; then
  echo "not as clang-format writes them (clang-format -i mends them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} C++ sources as clang-format writes them"
