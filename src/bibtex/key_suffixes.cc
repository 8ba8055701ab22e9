// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/key_suffixes.h"

namespace refloom {

std::string keySuffix(std::size_t ordinal) {
  // Bijective base 26: 1 -> a, 26 -> z, 27 -> aa.
  std::string letters;
  for (std::size_t n = ordinal + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('a' + (n - 1) % 26));
  }
  return letters;
}

}  // namespace refloom
