// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "driver/record_key.h"

#include <array>

#include "base/ascii.h"
#include "casing/case_rules.h"

namespace refloom {

namespace {

// Bytes that would end or break a citation key in BibTeX or LaTeX, one
// flag for each byte value.
using ByteSet = std::array<bool, 256>;
constexpr ByteSet byteSetOf(std::string_view bytes) {
  ByteSet set{};
  // Without the cast, bytes from 0x80 up would give negative indexes where char is signed.
  for (const char c : bytes) set[static_cast<unsigned char>(c)] = true;
  return set;
}
constexpr ByteSet kKeyBreakers = byteSetOf(",{}()\"=%#~\\");

constexpr bool breaksKey(char c) { return kKeyBreakers[static_cast<unsigned char>(c)]; }

constexpr bool breaksCompleteKey(char c) { return breaksKey(c) || c == '\''; }

}  // namespace

// The result points into `names` and must not outlive its storage. Empty or all-blank input gives
// an empty view.
std::string_view firstAuthorSurname(std::string_view names) {
  std::size_t begin = 0;
  while (begin < names.size() && ascii::isSpace(names[begin])) ++begin;
  std::size_t end = begin;
  while (end < names.size() && !ascii::isSpace(names[end])) ++end;
  std::string_view word = names.substr(begin, end - begin);
  // Just one comma goes: "Smith,, J." gives "Smith,".
  if (!word.empty() && word.back() == ',') word.remove_suffix(1);
  return word;
}

void startKey(std::string_view surname, std::string& key) {
  // Replaces whatever `key` held, so one string can serve many records.
  key.assign(surname);
  stringToLower(key);
}

void finishKey(std::string& key, std::string_view year) {
  key.append(year);
  // Runs over the whole key, surname included: "d(a" with "2020" gives "da2020".
  std::erase_if(key, [](char c) { return breaksKey(c); });
}

void finishCompleteKey(std::string& key, std::string_view year) {
  key.append(year);
  // "o'brien" with "2020" gives "obrien2020" here, but "o'brien2020" from finishKey.
  std::erase_if(key, [](char c) { return breaksCompleteKey(c); });
}

}  // namespace refloom
