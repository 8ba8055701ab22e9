// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// How a record's citation key is made of its surname and its year, before any
// suffix letters: a key that every BibTeX and LaTeX route can cite and that
// no export can turn into TeX code.
#pragma once

#include <string>
#include <string_view>

namespace refloom {

// The surname for a key: the first word of `names` (white space as a
// C-locale scan sees it), without the comma that ends it in
// 'SURNAME, INITIALS'.
std::string_view firstAuthorSurname(std::string_view names);

// Whether a key never holds this byte: the bytes that end or break a key in
// BibTeX, biber or LaTeX (`, { } ( ) " = % # ~ \`), `^` (TeX reads `^^5c` as
// a backslash), the apostrophe (biber stops at it), the space and every
// control byte 0x00-0x1F and 0x7F.
bool dropsFromKey(unsigned char byte);

// Turns `key`, which holds the surname for the key, into the key: the surname
// lowered by the word rule, then `year`; the bytes above dropped, then the
// bytes 0x80-0xFF folded to ASCII letters. So only printable ASCII other than
// the dropped bytes is left, and a key may become empty.
void formCitationKey(std::string& key, std::string_view year);

}  // namespace refloom
