// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// ASCII classification and case, without the locale: refloom's case rules and
// comparisons touch the letters A-Z and a-z only, so every other byte (UTF-8
// included) passes through them unchanged.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace refloom::ascii {

constexpr bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isLetter(char c) { return isUpper(c) || isLower(c); }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
// A byte 0x80-0xFF: part of a character outside ASCII, or a lone byte.
constexpr bool isHighByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }
// A letter to the case rules: an ASCII letter, or a byte 0x80-0xFF, which
// may be part of a letter and is never changed.
constexpr bool isLetterOrHighByte(char c) { return isLetter(c) || isHighByte(c); }
// A space or a tab: the padding exports put around values.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }
// The white space of a C-locale scan: space, tab, LF, VT, FF, CR.
constexpr bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr char toLower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char toUpper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `a` and `b` are equal when ASCII letters are compared without case.
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return toLower(x) == toLower(y);
         });
}

// Whether `text` begins with `prefix`, ASCII letters compared without case.
constexpr bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Whether `text` holds a lower-case, an upper-case ASCII letter; how many
// upper-case ones. Asked of every title and name, so the test is written
// inline rather than passed as a function, which compilers then call byte
// by byte.
constexpr bool holdsLower(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return isLower(c); });
}
constexpr bool holdsUpper(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return isUpper(c); });
}
constexpr std::size_t countUpper(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += isUpper(c) ? 1 : 0;
  return count;
}

}  // namespace refloom::ascii
