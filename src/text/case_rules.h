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

// Author rule for 'SURNAME, INITIALS' names: a name that holds a lower-case
// ASCII letter anywhere is already mixed case and is left alone. Otherwise,
// before the first comma (in the whole name when it has none), every ASCII
// letter right after an ASCII letter or a byte 0x80-0xFF is lowered; the
// initials keep their case ('SMITH, JAB' -> 'Smith, JAB', 'VAN DER BERG, J'
// -> 'Van Der Berg, J', "O'BRIEN, P" -> "O'Brien, P"; 'McKay, P' stays).
void lowerAuthor(char* text, std::size_t size);

inline void stringToLower(std::string& text) { stringToLower(text.data(), text.size()); }
inline void lowerAuthor(std::string& text) { lowerAuthor(text.data(), text.size()); }

}  // namespace refloom
