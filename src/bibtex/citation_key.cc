// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/citation_key.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/ascii.h"
#include "text/ascii_letters.h"
#include "text/case_rules.h"

namespace refloom {

namespace {

using ByteTable = std::array<bool, 256>;

constexpr ByteTable makeDroppedBytes() {
  ByteTable dropped{};
  for (std::size_t byte = 0; byte < 0x20; ++byte) dropped[byte] = true;
  dropped[0x7F] = true;
  // The view leaves out the literal's closing zero byte; the loop above has already marked 0x00.
  for (const char c : std::string_view(" ,{}()\"=%#~\\^'")) {
    dropped[static_cast<unsigned char>(c)] = true;
  }
  return dropped;
}
constexpr ByteTable kDroppedBytes = makeDroppedBytes();

}  // namespace

// The result is a view into `names` and lives no longer than that text. For "  Smith, J." begin is
// 2 and end is 8, which gives "Smith," and then "Smith"; blank input gives an empty view.
std::string_view firstAuthorSurname(std::string_view names) {
  std::size_t begin = 0;
  while (begin < names.size() && ascii::isSpace(names[begin])) ++begin;
  std::size_t end = begin;
  while (end < names.size() && !ascii::isSpace(names[end])) ++end;
  std::string_view word = names.substr(begin, end - begin);
  if (!word.empty() && word.back() == ',') word.remove_suffix(1);
  return word;
}

bool dropsFromKey(unsigned char byte) { return kDroppedBytes[byte]; }

void formCitationKey(std::string& key, std::string_view year) {
  stringToLower(key);
  key.append(year);
  // Runs once the year is joined on, so the year's bytes are filtered too: "{2003}" adds just
  // "2003".
  std::erase_if(key, [](char c) { return dropsFromKey(static_cast<unsigned char>(c)); });
  foldToAsciiLetters(key);
}

}  // namespace refloom
