// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// UTF-8 sequences read from raw bytes, which may hold anything: a byte that
// starts no well-formed sequence is told apart, never trusted. The one
// reader of UTF-8 in refloom; utf8proc's utf8proc_iterate says only that a
// sequence is ill-formed, not which byte breaks it, and key folding goes on
// from that byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace refloom {

// One UTF-8 sequence read from a text: `size` bytes, and the code point when
// they form a well-formed sequence (no overlong form, no surrogate, nothing
// past U+10FFFF); otherwise the bytes before the one that broke it (at least
// one).
struct Utf8Sequence {
  std::size_t size;
  bool wellFormed;
  char32_t codePoint;
};

// The sequence that starts at `text[at]`, a byte 0x80-0xFF.
Utf8Sequence readUtf8Sequence(std::string_view text, std::size_t at);

// "U+00E9": a code point as Unicode names it.
std::string codePointName(char32_t codePoint);

}  // namespace refloom
