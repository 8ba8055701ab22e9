// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Letters of other scripts' Latin alphabets as plain ASCII letters, so that a
// citation key can be typed and cited by every BibTeX and LaTeX route.
#pragma once

#include <string>

namespace refloom {

// Replaces every byte 0x80-0xFF of `text`, in place, and keeps every other
// byte. A well-formed UTF-8 sequence (no overlong form, no surrogate, nothing
// past U+10FFFF) becomes the lower-case ASCII letter its code point decomposes
// into (Unicode canonical decomposition, the letter followed by no or only
// combining marks: 'Å' -> 'a', the Kelvin sign -> 'k'), or its spelling for a
// few letters without a decomposition ('ß' -> 'ss', 'Þ' -> 'th'); any other
// code point is dropped. An ill-formed sequence is dropped up to the byte that
// breaks it, which is then read afresh ("\xC9COLE" -> "COLE"). Never lengthens
// the text; text without a byte 0x80-0xFF is left as it is at once.
void foldToAsciiLetters(std::string& text);

}  // namespace refloom
