// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "casing/case_rules.h"

#include <algorithm>

#include "base/ascii.h"

namespace refloom {

namespace {

bool isSeparator(char c) { return c == '-' || c == ' '; }

void lowerAt(char* text, std::size_t i) { text[i] = ascii::toLower(text[i]); }

// Where the surname ends: the first space or comma, or the end of the name.
std::size_t surnameEnd(const char* text, std::size_t size) {
  const char* end = text + size;
  return static_cast<std::size_t>(
      std::find_if(text, end, [](char c) { return c == ' ' || c == ','; }) - text);
}

}  // namespace

void stringToLower(char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size) {
    lowerAt(text, i);
    i += isSeparator(text[i]) ? 2 : 1;
  }
}

void smartToLower(char* text, std::size_t size) {
  if (std::any_of(text, text + size, ascii::isLower)) return;
  stringToLower(text, size);
}

void lowerAuthor(char* text, std::size_t size) {
  const std::size_t surname = surnameEnd(text, size);
  if (surname > 2) lowerAt(text, 1);
  std::size_t i = 2;
  while (i < size) {
    lowerAt(text, i);
    if (!isSeparator(text[i])) {
      i += 1;
      continue;
    }
    // Near the surname's end (or past it, among the initials) two characters
    // keep their case, elsewhere one: 'SMITH-LI' keeps 'LI', 'LI-SMITH' only 'S'.
    const bool farFromSurnameEnd = i + 1 + 2 < surname;
    i += farFromSurnameEnd ? 2 : 3;
  }
}

}  // namespace refloom
