// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// How complete entries (--full) spell a person's name: with the accents the
// export's short form (AU) keeps where its full form (AF) lost them, and
// with initials that BibTeX reads one by one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace refloom {

// The full-form name `fullName` ("Bjornson, Emil") with the accents of the
// short form `shortName` ("Björnson, E"), when both have the same surname
// once folded to ASCII letters as keys are (ascii_letters.h) and compared
// without ASCII case:
//  - the surname as the short form spells it, and where the short form's
//    surname is in capitals ("BJÖRNSON") its letters in the full form's case;
//  - the given name's first letter with the accent of the short form's first
//    initial ("Demir, Ozlem" with "Demir, ÖT" gives "Demir, Özlem").
// Case changes of letters that are not ASCII follow Unicode's simple case
// mappings (utf8proc). Sets `out` to the name and returns true; returns
// false, leaving `out` alone, for any other name and for one whose short
// form holds no byte 0x80-0xFF: the full form is then written as it is.
bool spellWithAccentsOf(std::string_view fullName, std::string_view shortName, std::string& out);

// Writes the given part of the name that begins at `nameStart` of `names`
// ("Lin, CH": the part after the first comma) as initials with full stops,
// when it is made of capital letters and hyphens alone: "Lin, C. H.",
// "Smith, J.-P.", "Einstein, A.". A given part with any other byte (a
// lower-case letter, a blank, a full stop) is left as it is.
void writeInitialsWithStops(std::string& names, std::size_t nameStart);

}  // namespace refloom
