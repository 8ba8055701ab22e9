// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Names of complete entries as the export spells them: the accents of the
// short form, and initials with full stops.
#include "convert/name_spelling.h"

#include <gtest/gtest.h>

#include <string>

namespace refloom {
namespace {

struct SpellingCase {
  std::string full;    // AF
  std::string short_;  // AU
  std::string want;    // empty: the full form is written as it is
};

TEST(SpellWithAccentsOf, SurnameAndFirstInitialFromTheShortForm) {
  const SpellingCase cases[] = {
      {"Bjornson, Emil", "Bj\xC3\xB6rnson, E", "Bj\xC3\xB6rnson, Emil"},
      // A short form in capitals gives its accents in the full form's case.
      {"Bjornson, Emil", "BJ\xC3\x96RNSON, E", "Bj\xC3\xB6rnson, Emil"},
      {"Astrand, Mattias", "\xC3\x85STRAND, M", "\xC3\x85strand, Mattias"},
      {"Bj\xC3\xB6rnson, Emil", "BJ\xC3\x96RNSON, E", "Bj\xC3\xB6rnson, Emil"},
      {"Strasse, Hans",
       "STRA\xC3\x9F"
       "E, H",
       "Stra\xC3\x9F"
       "e, Hans"},
      {"Chavez-Caiza, J.", "Ch\xC3\xA1vez-Caiza, J", "Ch\xC3\xA1vez-Caiza, J."},
      {"Flores-Garcia, Erik",
       "FLORES-GARC\xC3\x8D"
       "A, E",
       "Flores-Garc\xC3\xAD"
       "a, Erik"},
      // The given name keeps its spelling but for an accented first initial.
      {"Demir, Ozlem Tugfe", "Demir, \xC3\x96T", "Demir, \xC3\x96zlem Tugfe"},
      {"Ozturk, Ozlem", "\xC3\x96zt\xC3\xBCrk, \xC3\x96", "\xC3\x96zt\xC3\xBCrk, \xC3\x96zlem"},
      {"Guimaraes, Paulo R., Jr.",
       "Guimar\xC3\xA3"
       "es, PR",
       "Guimar\xC3\xA3"
       "es, Paulo R., Jr."},
      {"  Lohr ,  Matthias", "L\xC3\xB6hr, M", "  L\xC3\xB6hr ,  Matthias"},
      // Near misses: written as AF has them.
      {"Mueller, Johann", "M\xC3\xBCller, J", ""},           // a transliteration
      {"Smith, Anna", "Sm\xC3\xADth-Jones, A", ""},          // another surname
      {"Bjornson, Emil", "Bjornson, E", ""},                 // nothing to take
      {"Demir, Tugfe", "Demir, \xC3\x96T", "Demir, Tugfe"},  // surname alike, initial not
      {"Plato", "Pl\xC3\xA1to", "Pl\xC3\xA1to"},
      {"Bjornson, Emil", "", ""},
      {"Bjornson, Emil", "Bj\xC3rnson, E", ""},  // a lone byte folds to nothing
  };
  for (const SpellingCase& c : cases) {
    std::string spelt = "left over";
    const bool changed = spellWithAccentsOf(c.full, c.short_, spelt);
    EXPECT_EQ(changed, !c.want.empty()) << c.full << " / " << c.short_;
    if (changed) {
      EXPECT_EQ(spelt, c.want) << c.full << " / " << c.short_;
    } else {
      EXPECT_EQ(spelt, "left over") << c.full << " / " << c.short_;
    }
  }
}

TEST(WriteInitialsWithStops, CapitalsOnlyBecomeInitials) {
  const std::pair<std::string, std::string> cases[] = {
      {"Lin, CH", "Lin, C. H."},
      {"Smith, J-P", "Smith, J.-P."},
      {"Einstein, A", "Einstein, A."},
      {"Lin, CHW-K", "Lin, C. H. W.-K."},
      {"\xC3\x96ncel, \xC3\x96O", "\xC3\x96ncel, \xC3\x96. O."},
      {"Lin,  CH ", "Lin,  C. H. "},
      // Left as they are: a lower-case letter, a blank, full stops, a hyphen
      // at an end or doubled, no given part.
      {"McKay, Pat", "McKay, Pat"},
      {"Lin, Ch", "Lin, Ch"},
      {"Lin, C H", "Lin, C H"},
      {"Lin, C.H.", "Lin, C.H."},
      {"Smith, J, Jr", "Smith, J, Jr"},
      {"Smith, -J", "Smith, -J"},
      {"Smith, J--P", "Smith, J--P"},
      {"Smith, J-", "Smith, J-"},
      {"Smith, J2", "Smith, J2"},
      {"ATLAS Collaboration", "ATLAS Collaboration"},
      {"Smith,", "Smith,"},
      {"Smith, \xC3\xB6O", "Smith, \xC3\xB6O"},
  };
  for (const auto& [name, want] : cases) {
    // Only the name from its start in the list changes.
    std::string names = "Earlier, AB and " + name;
    writeInitialsWithStops(names, 16);
    EXPECT_EQ(names, "Earlier, AB and " + want) << name;
  }
}

}  // namespace
}  // namespace refloom
