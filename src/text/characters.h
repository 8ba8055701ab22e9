// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// UTF-8 characters one at a time, and their case as Unicode gives it
// (utf8proc), for the rules that must look past ASCII letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace refloom {

// One character of a text: its bytes, and its code point; -1 for a byte
// that begins no well-formed UTF-8 sequence, which is a character of its
// own.
struct Character {
  std::string_view bytes;
  std::int32_t codePoint;
};

// The character that begins at `at` (< text.size()).
Character characterAt(std::string_view text, std::size_t at);

// Calls `visit(character)` for each character of `text`, in order.
template <typename Visit>
void forEachCharacter(std::string_view text, Visit visit) {
  for (std::size_t at = 0; at < text.size();) {
    const Character character = characterAt(text, at);
    visit(character);
    at += character.bytes.size();
  }
}

// Whether `character` is a capital letter: A-Z, or a letter Unicode holds
// upper case.
bool isCapital(const Character& character);

// Appends `character` to `out` in capitals or not, as `capital` says: ASCII
// letters by ASCII, others by Unicode's simple case mappings; a character
// without a case, or not well-formed, as it is.
void appendInCase(std::string& out, const Character& character, bool capital);

}  // namespace refloom
