// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "text/utf8.h"

#include <cstdio>

namespace refloom {

namespace {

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

}  // namespace

Utf8Sequence readUtf8Sequence(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const Lead rule = leadOf(lead);
  if (rule.length == 1) return {1, false, 0};
  constexpr unsigned char kPayloadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t codePoint = lead & kPayloadMask[rule.length];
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

std::string codePointName(char32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

}  // namespace refloom
