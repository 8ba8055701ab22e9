// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "text/case_rules.h"

#include <algorithm>

#include "text/ascii.h"

namespace refloom {

namespace {

bool isSeparator(char c) { return c == '-' || c == ' '; }

void lowerAt(char* text, std::size_t i) { text[i] = ascii::toLower(text[i]); }

}  // namespace

void stringToLower(char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size) {
    lowerAt(text, i);
    i += isSeparator(text[i]) ? 2 : 1;
  }
}

void smartToLower(char* text, std::size_t size) {
  if (ascii::holdsLower({text, size})) return;
  stringToLower(text, size);
}

void lowerAuthor(char* text, std::size_t size) {
  char* const end = text + size;
  if (ascii::holdsLower({text, size})) return;
  // A letter that goes on a run of letters is lowered; any other byte ends
  // the run, so each word, and each part of a hyphenated or quoted name,
  // keeps its first capital.
  const std::size_t surnameEnd = static_cast<std::size_t>(std::find(text, end, ',') - text);
  for (std::size_t i = 1; i < surnameEnd; ++i) {
    if (ascii::isLetterOrHighByte(text[i - 1])) lowerAt(text, i);
  }
}

}  // namespace refloom
