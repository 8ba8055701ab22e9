// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The citation key of a record before the key suffixes: a surname in the
// word rule's case, the year, without the bytes that break a key.
#pragma once

#include <string>
#include <string_view>

namespace refloom {

// The first word of `names` (white space as a C-locale scan sees it), without
// the comma that ends it in 'SURNAME, INITIALS'.
std::string_view firstAuthorSurname(std::string_view names);

// Starts `key` with `surname` in the word rule's case.
void startKey(std::string_view surname, std::string& key);

// Appends the year and drops the bytes that would end or break the key in
// BibTeX or LaTeX.
void finishKey(std::string& key, std::string_view year);
// The same for complete entries, whose keys also lose the apostrophe, at
// which biber stops.
void finishCompleteKey(std::string& key, std::string_view year);

}  // namespace refloom
