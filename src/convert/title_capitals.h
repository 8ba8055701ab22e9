// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Titles of complete entries: braces around the words whose capitals must
// survive a bibliography style that sets titles in sentence case.
#pragma once

#include <string>
#include <string_view>

namespace refloom {

// Writes each straight double quote of `title` as LaTeX's quotes: ``
// where it opens a word (at the start, after a blank or an opening
// bracket), '' anywhere else.
void writeTexQuotes(std::string& title);

// Whether `title` is set in its own case, that is holds a lower-case ASCII
// letter. Only such a title gets braces; a title in capitals keeps the
// default run's title rule instead (case_rules.h).
bool hasOwnCase(std::string_view title);

// Sets `out` (its storage reused) to the BibTeX value of `title`, raw bytes
// as the export gives them: escaped byte by byte as every value is
// (bibtex/bibtex_text.h), with braces around each word whose capitals a
// style that sets titles in sentence case would lower: "(MU-MIMO)," gives
// "({MU-MIMO}),". A word is a run of bytes between blanks; characters
// outside ASCII are never changed. A title in capitals comes back escaped
// and otherwise unchanged (titleInCapitals is for it). Which words get
// braces is told in title_capitals.cc.
void protectedTitle(std::string_view title, std::string& out);

// The BibTeX value of a title exported in capitals once the title rule has
// given each word a capital and lowered the rest (`casedTitle`: "Pumps Of
// The Ieee: A Study"): the words of, and, on, the, in, for, to, a, an, at,
// by, with and from lowered, but for the first word and the first after a
// word that ends in a colon, a full stop, '?' or '!', as journal names have
// them ("Pumps of the Ieee: A Study"); a society or other name of three or
// more letters that nameCase knows in its own form written so, in braces
// when it holds a capital after its first letter ("{IEEE}"; the shorter
// ones, "AS", "AG", "SA", are words or symbols in a title). The value comes
// escaped, as from protectedTitle. `out` is set to it.
void titleInCapitals(std::string_view casedTitle, std::string& out);

}  // namespace refloom
