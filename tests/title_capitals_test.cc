// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Braces that keep a title's own capitals through a style's sentence case.
#include "convert/title_capitals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace refloom {
namespace {

using namespace std::string_literals;

// One row of a table for protectedTitle. The fields are std::string, not const char*, so a row may
// hold a NUL byte in its middle, and want is the finished field text with both the added braces
// and the TeX escapes in it.
struct TitleCase {
  std::string name;
  std::string input;
  std::string want;
};

// Runs each row through protectedTitle. EXPECT_EQ, unlike ASSERT_EQ, lets the loop go on after a
// mismatch, so one run reports every row that fails.
void expectAll(const std::vector<TitleCase>& cases) {
  for (const TitleCase& c : cases) {
    // The output string starts with text in it, so a function that appended to it or left it
    // untouched would fail. The row with the empty title needs this most: its wanted result is "",
    // which a fresh string would hold already.
    std::string written = "an earlier, longer title";
    protectedTitle(c.input, written);
    EXPECT_EQ(written, c.want) << c.name << ": '" << c.input << "'";
  }
}

TEST(TitleCapitals, BracesWordsWithACapitalAfterALetterOrDigit) {
  expectAll({
      {"acronyms in a title-case title",
       "Joint Discrete Precoding and RIS Optimization for RIS-Assisted MU-MIMO Communication "
       "Systems",
       "Joint Discrete Precoding and {RIS} Optimization for {RIS-Assisted} {MU-MIMO} Communication "
       "Systems"},
      {"brackets and trailing punctuation stay outside", "Gains of (MU-MIMO), Not X",
       "Gains of ({MU-MIMO}), Not X"},
      {"formula with inner brackets", "Cathodes of Na3V2(PO4)(2)F-3 Made Easy",
       "Cathodes of {Na3V2(PO4)(2)F-3} Made Easy"},
      {"slash and lower-case tail", "Growth of Si/ZnO-doped Films on Glass Today",
       "Growth of {Si/ZnO-doped} Films on Glass Today"},
      {"bracket inside the word is kept", "Ordered L1(0)-FePt Media Grown Fast",
       "Ordered {L1(0)-FePt} Media Grown Fast"},
      {"unmatched closing bracket is left out", "Symmetry Breaking (Near SU(2)) Points",
       "Symmetry Breaking (Near {SU(2)}) Points"},
      {"capital after a digit", "Thin TiO2 Layers and H2O Uptake",
       "Thin {TiO2} Layers and {H2O} Uptake"},
      {"lower-case start", "Role of mRNA Decay Pathways", "Role of {mRNA} Decay Pathways"},
      {"capital after a mark after a letter or digit", "Shared R&D and Co/Pd Stacks, (15)N Labels",
       "Shared {R{\\&}D} and {Co/Pd} Stacks, {(15)N} Labels"},
      {"capitals after hyphens only", "X-Ray Studies of Anti-Realists Thinking",
       "X-Ray Studies of Anti-Realists Thinking"},
      {"quotes around a word", "The \"MIMO\" Channel Revisited Again",
       "The \"{MIMO}\" Channel Revisited Again"},
  });
}

// With most words in lower case, a single leading capital marks a name, so Husserl's is braced
// although no second capital follows. The exceptions are the title's first word and the first
// after a colon and a blank, and only when they start with the letter itself: "(Kant)" after a
// colon is braced. A further capital cancels the exception, as in Merleau-Ponty.
TEST(TitleCapitals, SentenceCaseBracesEveryCapitalisedWordButTheKeptFirstOnes) {
  expectAll({
      {"species and a possessive", "Growth of Saccharomyces cerevisiae in Husserl's garden",
       "Growth of {Saccharomyces} cerevisiae in {Husserl's} garden"},
      {"first word and first word after a colon are left", "Heidegger today: Being and time again",
       "Heidegger today: Being and time again"},
      {"a capital after a hyphen in sentence case", "Testing the non-Gaussian noise of detectors",
       "Testing the {non-Gaussian} noise of detectors"},
      {"a first word with a second capital", "Merleau-Ponty and the body of work",
       "{Merleau-Ponty} and the body of work"},
      {"a first word behind a quote is not kept by the style", "\"Being\" and time in the work",
       "\"{Being}\" and time in the work"},
      {"a colon inside a word does not begin a subtitle", "Reading notes:Kant on the will",
       "Reading {notes:Kant} on the will"},
      {"after a colon behind a bracket", "Reading notes: (Kant) on the will",
       "Reading notes: ({Kant}) on the will"},
      {"colon at the end", "Ultra-fine CoPt nanodot arrays in Europe:",
       "Ultra-fine {CoPt} nanodot arrays in {Europe}:"},
  });
}

// RIS and ChemPhysChem differ by their lower-case letters. A title with none gives no sign of
// which capitals matter and gets no braces, while ChemPhysChem has some and its inner capitals are
// braced. Blanks and tabs must come back exactly as they were, not folded into single spaces.
TEST(TitleCapitals, EdgeCasesComeBackWhole) {
  expectAll({
      {"empty title", "", ""},
      {"one word", "Saccharomyces", "Saccharomyces"},
      {"one word with inner capitals", "ChemPhysChem", "{ChemPhysChem}"},
      {"all one acronym is a title in capitals", "RIS", "RIS"},
      {"a title in capitals gets no braces", "JOINT RIS AND MU-MIMO DESIGN",
       "JOINT RIS AND MU-MIMO DESIGN"},
      {"only blanks", "   ", "   "},
      {"punctuation only", "( ) : ?", "( ) : ?"},
      {"tabs separate words", "Gains\tof\tRIS today", "Gains\tof\t{RIS} today"},
  });
}

// The literals are split after some escapes because a hex escape takes in every hex digit that
// follows: "\xB1B" would be read as one escape, swallowing the B. The NUL row needs the s suffix,
// without which the string would end at Gains. Its result {GainsRIS} shows that words are found
// before the NUL is dropped, since it does not part them.
TEST(TitleCapitals, NonAsciiCharactersCountAsLettersAndPassThrough) {
  expectAll({
      {"capital after a Greek letter",
       "Studies of \xCE\xB1"
       "B-Crystallin Folding Today",
       "Studies of {\xCE\xB1"
       "B-Crystallin} Folding Today"},
      {"capital after a degree sign",
       "Stable at 25\xC2\xB0"
       "C for weeks",
       "Stable at {25\xC2\xB0"
       "C} for weeks"},
      {"a capital after an en dash is like one after a hyphen",
       "Model\xE2\x80\x93"
       "Based Control for Drives Today",
       "Model\xE2\x80\x93"
       "Based Control for Drives Today"},
      {"curly quotes stay outside", "The \xE2\x80\x9CMIMO\xE2\x80\x9D Channel Revisited",
       "The \xE2\x80\x9C{MIMO}\xE2\x80\x9D Channel Revisited"},
      {"a lone byte of another encoding", "Caf\xE9 RIS Channel Design",
       "Caf\xE9 {RIS} Channel Design"},
      {"a NUL byte is read like any other, then dropped as in every value",
       "Gains\0RIS of Arrays Today"s, "{GainsRIS} of Arrays Today"s},
  });
}

// Braces from the title are written as \textbraceleft and \textbraceright, so the only bare braces
// round a word are those added to keep its capitals. Escaping does not depend on bracing: "100%
// RIS" gets no protecting braces, yet its percent sign is still escaped.
TEST(TitleCapitals, EscapesTheBytesInsideAndOutsideTheBraces) {
  expectAll({
      {"special bytes inside a braced word", "The R&D_X Budget of Firms Today",
       "The {R{\\&}D{\\_}X} Budget of Firms Today"},
      {"a brace of the title is printed, never taken as markup", "Notes on {RIS} Design Today",
       "Notes on {\\textbraceleft}{RIS}{\\textbraceright} Design Today"},
      {"a title in capitals is escaped too", "100% RIS", "100{\\%} RIS"},
  });
}

// Words of a capital and a digit, and ions, which a style would lower in a
// title-case title; in sentence case every capital is braced anyway.
TEST(TitleCapitals, BracesWordsOfACapitalAndADigitOrACharge) {
  // Ca2+ has one capital, at its start, so the rule for inner capitals would miss it in a
  // title-case title. The charge belongs inside the braces, but the bracket and comma after it do
  // not: "(Ca2+)," becomes "({Ca2+}),".
  expectAll({
      {"title case", "Binding of Ca2+ and CO2 to Membrane Proteins",
       "Binding of {Ca2+} and {CO2} to Membrane Proteins"},
      {"sentence case", "Binding of Ca2+ and CO2 to proteins in water",
       "Binding of {Ca2+} and {CO2} to proteins in water"},
      {"a phase, an ion and a virus", "The L1(0) Phase, Kr+ Ions and Covid-19 Today",
       "The {L1(0)} Phase, {Kr+} Ions and {Covid-19} Today"},
      {"an anion, end punctuation outside", "Uptake of Cl- by Plant Roots (Ca2+), Revisited",
       "Uptake of {Cl-} by Plant Roots ({Ca2+}), Revisited"},
      // Near misses: no capital, no digit or sign, a sign after no letter.
      {"a word without a capital", "The Role of ions+ and h2o in Water Films",
       "The Role of ions+ and h2o in Water Films"},
      {"a compound cut short is no ion", "Oil-, Perfume-, and Pollen-Gathering Bees in Brazil",
       "Oil-, Perfume-, and Pollen-Gathering Bees in Brazil"},
      {"an ion among them", "Pre- and Post-Loading of OH- and NO3- in Water Films",
       "Pre- and Post-Loading of {OH-} and {NO3-} in Water Films"},
      {"a lone sign", "Costs + Gains - Losses in Water Films",
       "Costs + Gains - Losses in Water Films"},
  });
}

// Each quote is judged by its place, not by pairing. One at the start of the text, after a blank
// or after an opening bracket opens, and others close, so the lone quote gives `` and the inch
// mark in 5" gives ''.
TEST(TexQuotes, OpeningAtAWordsStartClosingElsewhere) {
  const std::pair<std::string, std::string> cases[] = {
      {"\"Awareness Inside\" of Teams", "``Awareness Inside'' of Teams"},
      {"The \"so-called\" effect", "The ``so-called'' effect"},
      {"They said \"no\"", "They said ``no''"},
      {"A study (\"quoted\") here", "A study (``quoted'') here"},
      {"A 5\" disk", "A 5'' disk"},
      {"No quotes", "No quotes"},
      {"\"", "``"},
  };
  for (const auto& [title, want] : cases) {
    std::string written = title;
    // The string is changed in place, so the loop works on a copy and keeps title for the failure
    // message.
    writeTexQuotes(written);
    EXPECT_EQ(written, want) << title;
  }
}

// A title in capitals after the title rule: the function words of journal
// names lowered, known names in their own form.
TEST(TitleInCapitals, FunctionWordsLoweredKnownNamesKept) {
  // Function words keep their capital at the start of the title and after a colon, question mark
  // or full stop, so "The Role" stays after "Cell:". A bracket gives no such start, and "(The)" is
  // lowered, as is a last word such as At. Known names come back already braced, as {IEEE}, so a
  // later sentence-case style leaves them alone.
  const std::pair<std::string, std::string> cases[] = {
      {"Characterization Of Rna In The Cell: The Role Of Dna",
       "Characterization of Rna in the Cell: The Role of Dna"},
      {"The Art Of War", "The Art of War"},
      {"A Survey On Pumps For The Ieee Of (The) Usa",
       "A Survey on Pumps for the {IEEE} of (the) {USA}"},
      {"From Acm To Gmbh, With And By An At", "From {ACM} to {GmbH}, with and by an at"},
      {"Work: A Study Of Cost: An Essay", "Work: A Study of Cost: An Essay"},
      {"Is Love A Gift? A Study. On Love!", "Is Love a Gift? A Study. On Love!"},
      // Two-letter forms of the table are words or symbols here.
      {"Labor As A Foundation Of Ag Films In The Uk",
       "Labor As a Foundation of Ag Films in the Uk"},
      {"Of", "Of"},
      {"Scarabaeinae Of Theodor", "Scarabaeinae of Theodor"},
      {"100% Of Ris", "100{\\%} of Ris"},
      {"", ""},
  };
  for (const auto& [title, want] : cases) {
    std::string written = "an earlier, longer title";
    titleInCapitals(title, written);
    EXPECT_EQ(written, want) << title;
  }
}

// One lower-case ASCII letter is enough, and an empty title has none.
TEST(TitleCapitals, OwnCaseMeansALowerCaseAsciiLetter) {
  EXPECT_TRUE(hasOwnCase("Joint RIS design"));
  EXPECT_FALSE(hasOwnCase("JOINT RIS DESIGN"));
  EXPECT_FALSE(hasOwnCase(""));
  // The bytes are é and à in UTF-8. They are lower-case letters but not ASCII ones, so they do not
  // count, and neither do digits.
  EXPECT_FALSE(hasOwnCase("\xC3\xA9\xC3\xA0 123"));
}

}  // namespace
}  // namespace refloom
