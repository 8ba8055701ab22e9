// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "text/ascii_letters.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "text/ascii.h"
#include "text/utf8.h"

namespace refloom {

namespace {

struct Spelling {
  utf8proc_int32_t codePoint;
  std::string_view ascii;
};

// The small letters that have no decomposition but a usual ASCII spelling;
// their capitals are found through Unicode's case mapping.
constexpr Spelling kSpellings[] = {
    {0xDF, "ss"},   // ß (capital ẞ)
    {0xE6, "ae"},   // æ
    {0x153, "oe"},  // œ
    {0xF8, "o"},    // ø
    {0x142, "l"},   // ł
    {0x111, "d"},   // đ
    {0xF0, "d"},    // ð
    {0xFE, "th"},   // þ
    {0x131, "i"},   // ı
};

std::string_view spellingOf(utf8proc_int32_t codePoint) {
  const utf8proc_int32_t small = utf8proc_tolower(codePoint);
  for (const Spelling& spelling : kSpellings) {
    if (spelling.codePoint == small) return spelling.ascii;
  }
  return {};
}

bool isCombiningMark(utf8proc_int32_t codePoint) {
  const utf8proc_category_t category = utf8proc_category(codePoint);
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
         category == UTF8PROC_CATEGORY_ME;
}

bool isAsciiLetter(utf8proc_int32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The lower-case ASCII letter a code point decomposes into, or 0.
char decomposedLetter(utf8proc_int32_t codePoint) {
  // Canonical decompositions are a few code points long; a longer one
  // cannot be a letter and its marks worth keeping.
  std::array<utf8proc_int32_t, 16> parts{};
  int boundClass = 0;
  const utf8proc_ssize_t count = utf8proc_decompose_char(codePoint, parts.data(), parts.size(),
                                                         UTF8PROC_DECOMPOSE, &boundClass);
  if (count < 1 || static_cast<std::size_t>(count) > parts.size()) return 0;
  if (!isAsciiLetter(parts[0])) return 0;
  if (!std::all_of(parts.begin() + 1, parts.begin() + count, isCombiningMark)) return 0;
  return static_cast<char>(parts[0] | 0x20);
}

}  // namespace

void foldToAsciiLetters(std::string& text) {
  if (std::none_of(text.begin(), text.end(), ascii::isHighByte)) return;
  // Every sequence that is kept gives at most as many bytes as it has, so
  // the text is rewritten in place from the front.
  std::size_t out = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (!ascii::isHighByte(text[at])) {
      text[out++] = text[at++];
      continue;
    }
    const Utf8Sequence sequence = readUtf8Sequence(text, at);
    at += sequence.size;
    if (!sequence.wellFormed) continue;
    if (const std::string_view spelling =
            spellingOf(static_cast<utf8proc_int32_t>(sequence.codePoint));
        !spelling.empty()) {
      std::copy(spelling.begin(), spelling.end(), text.begin() + static_cast<std::ptrdiff_t>(out));
      out += spelling.size();
    } else if (const char letter =
                   decomposedLetter(static_cast<utf8proc_int32_t>(sequence.codePoint));
               letter != 0) {
      text[out++] = letter;
    }
  }
  text.resize(out);
}

}  // namespace refloom
