// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "text/characters.h"

#include <utf8proc.h>

#include "text/ascii.h"
#include "text/utf8.h"

namespace refloom {

// Splits UTF-8 text into characters and handles their case. characterAt returns a view into the
// caller's text with a code point, and isCapital and appendInCase both branch first on a one-byte
// view, which is either ASCII or a byte with code point -1.
Character characterAt(std::string_view text, std::size_t at) {
  if (!ascii::isHighByte(text[at])) {
    return {text.substr(at, 1), static_cast<unsigned char>(text[at])};
  }
  const Utf8Sequence sequence = readUtf8Sequence(text, at);
  // One byte is taken even if the reader got further before the break: E2 82 41 gives E2, then 82,
  // then 'A'.
  if (!sequence.wellFormed) return {text.substr(at, 1), -1};
  return {text.substr(at, sequence.size), static_cast<std::int32_t>(sequence.codePoint)};
}

bool isCapital(const Character& character) {
  if (character.bytes.size() == 1) return ascii::isUpper(character.bytes[0]);
  return character.codePoint >= 0 && utf8proc_isupper(character.codePoint);
}

void appendInCase(std::string& out, const Character& character, bool capital) {
  if (character.bytes.size() == 1) {
    const char c = character.bytes[0];
    out.push_back(capital ? ascii::toUpper(c) : ascii::toLower(c));
    return;
  }
  if (character.codePoint < 0) {
    out.append(character.bytes);
    return;
  }
  const utf8proc_int32_t mapped =
      capital ? utf8proc_toupper(character.codePoint) : utf8proc_tolower(character.codePoint);
  // Four bytes are the longest UTF-8 form.
  utf8proc_uint8_t encoded[4];
  const utf8proc_ssize_t size = utf8proc_encode_char(mapped, encoded);
  out.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(size));
}

}  // namespace refloom
