// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "text/ascii_letters.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace refloom {

namespace {

bool isHighByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// What a lead byte asks of its sequence: the whole length, and the range the
// second byte must lie in, which is what rules out overlong forms,
// surrogates and code points past U+10FFFF. Length 1: not a lead byte.
struct Lead {
  std::size_t length;
  unsigned char secondLow;
  unsigned char secondHigh;
};

Lead leadOf(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {1, 0, 0};
}

// One UTF-8 sequence read from a text: `size` bytes, and the code point when
// they form a well-formed sequence; otherwise the bytes before the one that
// broke it (at least one), to be dropped.
struct Sequence {
  std::size_t size;
  bool wellFormed;
  utf8proc_int32_t codePoint;
};

Sequence readSequence(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const Lead rule = leadOf(lead);
  if (rule.length == 1) return {1, false, 0};
  constexpr unsigned char kPayloadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
  utf8proc_int32_t codePoint = lead & kPayloadMask[rule.length];
  for (std::size_t k = 1; k < rule.length; ++k) {
    if (at + k >= text.size()) return {k, false, 0};
    const auto byte = static_cast<unsigned char>(text[at + k]);
    const unsigned char low = k == 1 ? rule.secondLow : 0x80;
    const unsigned char high = k == 1 ? rule.secondHigh : 0xBF;
    if (byte < low || byte > high) return {k, false, 0};
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  return {rule.length, true, codePoint};
}

struct Spelling {
  utf8proc_int32_t codePoint;
  std::string_view ascii;
};

// The letters that have no decomposition but a usual ASCII spelling.
constexpr Spelling kSpellings[] = {
    {0xDF, "ss"},                  // ß
    {0xC6, "ae"},  {0xE6, "ae"},   // Æ æ
    {0x152, "oe"}, {0x153, "oe"},  // Œ œ
    {0xD8, "o"},   {0xF8, "o"},    // Ø ø
    {0x141, "l"},  {0x142, "l"},   // Ł ł
    {0x110, "d"},  {0x111, "d"},   // Đ đ
    {0xD0, "d"},   {0xF0, "d"},    // Ð ð
    {0xDE, "th"},  {0xFE, "th"},   // Þ þ
    {0x131, "i"},                  // ı
};

std::string_view spellingOf(utf8proc_int32_t codePoint) {
  for (const Spelling& spelling : kSpellings) {
    if (spelling.codePoint == codePoint) return spelling.ascii;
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
  if (std::none_of(text.begin(), text.end(), isHighByte)) return;
  // Every sequence that is kept gives at most as many bytes as it has, so
  // the text is rewritten in place from the front.
  std::size_t out = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (!isHighByte(text[at])) {
      text[out++] = text[at++];
      continue;
    }
    const Sequence sequence = readSequence(text, at);
    at += sequence.size;
    if (!sequence.wellFormed) continue;
    if (const std::string_view spelling = spellingOf(sequence.codePoint); !spelling.empty()) {
      std::copy(spelling.begin(), spelling.end(), text.begin() + static_cast<std::ptrdiff_t>(out));
      out += spelling.size();
    } else if (const char letter = decomposedLetter(sequence.codePoint); letter != 0) {
      text[out++] = letter;
    }
  }
  text.resize(out);
}

}  // namespace refloom
