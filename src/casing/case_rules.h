// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The three rules that turn an export's capitals into mixed case. Each works
// in place on `size` bytes and never changes the length; only the ASCII
// letters A-Z are ever changed, so any other byte (UTF-8 included) survives.
#pragma once

#include <cstddef>
#include <string>

namespace refloom {

// Word rule: lowers every letter except the one right after a '-' or ' '
// ('GARCIA-LOPEZ' -> 'garcia-Lopez'). Used on the surname of a citation key.
void stringToLower(char* text, std::size_t size);

// Title rule: text that already holds a lower-case letter is left alone;
// otherwise the word rule applies. Called on a field from its second byte, so
// 'JOURNAL OF APPLIED PHYSICS' becomes 'Journal Of Applied Physics'.
void smartToLower(char* text, std::size_t size);

// Author rule for 'SURNAME, INITIALS' names: the surname is capitalised when it
// is longer than two letters, and the two characters after each separator keep
// their case near the end of the surname and after the comma, so initials stay
// capitals ('SMITH, JA' -> 'Smith, JA', 'LI, J' stays). The surname ends at the
// first space or comma, or with the name when it has neither.
void lowerAuthor(char* text, std::size_t size);

inline void stringToLower(std::string& text) { stringToLower(text.data(), text.size()); }
inline void lowerAuthor(std::string& text) { lowerAuthor(text.data(), text.size()); }

}  // namespace refloom
