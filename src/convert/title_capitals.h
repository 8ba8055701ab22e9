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

// The BibTeX value of `title` (raw bytes as the export gives them, before any
// escaping), escaped byte by byte as every value is
// (bibtex/bibtex_text.h), with braces added around each word whose capitals a
// style would lower:
//  - a word holding an ASCII capital right after a letter or a digit
//    ("RIS", "MU-MIMO", "CoPt", "mRNA", "TiO2"), or after a mark other than a
//    dash that follows a letter or a digit ("R&D", "Co/Pd", "(15)N"); a
//    capital after a hyphen ("X-Ray", "Anti-Realists") is not enough;
//  - a word holding an ASCII capital and a digit ("L1(0)", "Covid-19"), and
//    an ion, a formula of element symbols and digits that ends in '+' or '-'
//    ("Kr+", "Ca2+", "Cl-"; not the "Pre-" of "Pre- and Post-War"): a style
//    would lower the capital;
//  - in a title in sentence case (fewer than three quarters of its words of
//    four or more letters begin with a capital), every word holding a capital
//    ("Saccharomyces", "non-Gaussian"), except a word whose only capital is
//    its first byte where a style keeps it: the title's first byte and the
//    first byte after a word that ends with a colon.
// Non-ASCII characters are never changed; each counts as a letter, except the
// dashes and quotes of Unicode's General Punctuation block.
// A word is a run of bytes between blanks; the braces leave out the opening
// brackets and quotes before it and the closing ones and ". , ; : ! ?" after
// it: "(MU-MIMO)," gives "({MU-MIMO}),". A title in capitals comes back
// escaped and otherwise unchanged.
//
// A title in capitals is given to titleInCapitals instead.
//
// The value is returned escaped, rather than as a list of spans to brace, so
// that the entry writer stays one simple copy: it writes the value as it
// writes other prepared values (a field of ValueForm::kEscaped), and the added
// braces never pass through the escaping that would print them.
// `out` is set to the value, its storage reused.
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
