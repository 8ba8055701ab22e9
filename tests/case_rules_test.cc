// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "text/case_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace refloom {
namespace {

using namespace std::string_literals;

// Checks three in-place letter-case rules against tables of input and wanted text. The rules share
// one signature, a pointer and a length, so the tables take one path: expectAll hands each input
// to applied, which runs the rule on a copy and returns it for comparison. The last test runs all
// three rules over one string of mixed bytes, to show that whatever is not an ASCII capital comes
// out unchanged.
struct CaseExample {
  std::string input;
  std::string want;
};

using Rule = void (*)(char*, std::size_t);

// The text is taken by value, so the rule writes into a copy and the example stays as it was. A
// rule gets only a pointer and a length: it can change bytes but not the size, and must accept a
// length of 0.
std::string applied(Rule rule, std::string text) {
  rule(text.data(), text.size());
  return text;
}

// A mismatch does not end the loop, so one run reports each failing row, named by its input.
void expectAll(Rule rule, const std::vector<CaseExample>& examples) {
  for (const CaseExample& example : examples) {
    EXPECT_EQ(applied(rule, example.input), example.want) << "input: '" << example.input << "'";
  }
}

// The first character has no separator before it and is lowered too, so "DE LA CRUZ" gives "de La
// Cruz". A bracket is no separator here, unlike in lowerAuthor. In "A-" no character follows the
// hyphen, so the rule has nothing to skip there.
TEST(WordRule, LowersAllButTheCharacterAfterEachSeparator) {
  expectAll(stringToLower, {
                               {"SMITH", "smith"},
                               {"GARCIA-LOPEZ", "garcia-Lopez"},
                               {"VAN-DER", "van-Der"},
                               {"A-", "a-"},
                               {"", ""},
                               {"DE LA CRUZ", "de La Cruz"},
                               {"[ANONYMOUS]", "[anonymous]"},
                           });
}

TEST(TitleRule, TitleCasesCapitalsFromWhereItStarts) {
  // The field's first byte lies outside the text, as the reader calls it.
  expectAll(smartToLower, {
                              {"HYSICAL REVIEW B", "hysical Review B"},
                              {"OURNAL OF APPLIED PHYSICS", "ournal Of Applied Physics"},
                              {"PIN-VALVE EFFECT", "pin-Valve Effect"},
                              {"-RAY DIFFRACTION", "-Ray Diffraction"},
                              {"AN", "an"},
                              {"00", "00"},
                              {"", ""},
                          });
}

// One lower-case letter anywhere is enough: the "spin valve" at the end keeps AGNETORESISTANCE in
// capitals. "BC" has none and is lowered, as the contrast.
TEST(TitleRule, LeavesTextWithAnyLowerCaseLetterAlone) {
  expectAll(smartToLower, {
                              {"pin valve; GMR", "pin valve; GMR"},
                              {"AGNETORESISTANCE; MULTILAYERS; spin valve",
                               "AGNETORESISTANCE; MULTILAYERS; spin valve"},
                              {"BC", "bc"},
                          });
}

TEST(TitleRule, AfterTwoSpacesTheLetterIsLowered) {
  // The second space is the character after the first, so it is skipped
  // over, and the letter after it is lowered like any other.
  EXPECT_EQ(applied(smartToLower, "X  YZ"), "x  yz");
}

// Only the part before the first comma changes, so both "J" and "JR" of "SMITH, J, JR" stay.
// Without a comma the whole text counts as the name, and "AB" becomes "Ab".
TEST(AuthorRule, CapitalisesEachWordBeforeTheCommaAndKeepsInitials) {
  expectAll(lowerAuthor, {
                             {"SMITH, JA", "Smith, JA"},
                             {"SMITH, JAB", "Smith, JAB"},
                             {"LI, J", "Li, J"},
                             {"NG, K", "Ng, K"},
                             {"MCKAY, P", "Mckay, P"},
                             {"VAN DER BERG, J", "Van Der Berg, J"},
                             {"DE LA CRUZ, M", "De La Cruz, M"},
                             {"SMITH,J", "Smith,J"},
                             {"SMITH, J, JR", "Smith, J, JR"},
                             {"AB", "Ab"},
                             {"A", "A"},
                             {"", ""},
                         });
}

TEST(AuthorRule, EveryByteButALetterStartsANewRun) {
  // Hyphen, apostrophe, digit, space and bracket each end a run of letters,
  // so the letter after them keeps its capital.
  expectAll(lowerAuthor, {
                             {"SMITH-JONES, J", "Smith-Jones, J"},
                             {"SMITH-LI, J", "Smith-Li, J"},
                             {"LI-SMITH, J", "Li-Smith, J"},
                             {"SMITH-LI-JONES, J", "Smith-Li-Jones, J"},
                             {"A-B-C, D", "A-B-C, D"},
                             {"SMITH, J-P", "Smith, J-P"},
                             {"O'BRIEN, P", "O'Brien, P"},
                             {"SMITH2ND, J", "Smith2Nd, J"},
                             {"[ANONYMOUS]", "[Anonymous]"},
                             {"ATLAS COLLABORATION", "Atlas Collaboration"},
                         });
}

TEST(AuthorRule, BytesAboveAsciiContinueARun) {
  // Ö and Ü are two bytes each in UTF-8; the letter after them is lowered.
  expectAll(lowerAuthor, {
                             {"\xC3\x96ZT\xC3\x9CRK, A", "\xC3\x96zt\xC3\x9Crk, A"},
                             {"\xC3\x85STR\xC3\x96M, JA", "\xC3\x85str\xC3\x96m, JA"},
                             {"\xC9"
                              "COLE, M",
                              "\xC9"
                              "cole, M"},
                             // A lower-case letter outside ASCII does not count.
                             {"\xC3\xA5STR\xC3\xB6M, J", "\xC3\xA5str\xC3\xB6m, J"},
                         });
}

TEST(AuthorRule, LeavesNamesWithALowerCaseLetterAlone) {
  expectAll(lowerAuthor, {
                             {"Peralta, LMM", "Peralta, LMM"},
                             {"Diniz-Filho, JAF", "Diniz-Filho, JAF"},
                             {"McKay, P", "McKay, P"},
                             {"O'Brien, P", "O'Brien, P"},
                             {"van der Berg, J", "van der Berg, J"},
                             {"Smith, JA", "Smith, JA"},
                             // The initials count as well.
                             {"SMITH, Jr", "SMITH, Jr"},
                             {"[Anonymous]", "[Anonymous]"},
                         });
}

TEST(CaseRules, ChangeAsciiLettersOnly) {
  // UTF-8 and Latin-1 bytes, NUL and punctuation pass through every rule.
  const std::string bytes = "\xC3\x85STR\xC3\x96M, \0\xFF-\x80Z"s;
  // The bytes hold no ASCII lower-case letter, so the two rules that leave mixed-case text alone
  // work on them as well.
  for (Rule rule : {stringToLower, smartToLower, lowerAuthor}) {
    const std::string out = applied(rule, bytes);
    ASSERT_EQ(out.size(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Capitals are not compared, as the rules differ on them. Bytes above 0x7F fail this test
      // whether char is signed (below 'A') or unsigned (above 'Z').
      const bool asciiUpper = bytes[i] >= 'A' && bytes[i] <= 'Z';
      if (!asciiUpper) {
        EXPECT_EQ(out[i], bytes[i]) << "byte " << i;
      }
    }
  }
  EXPECT_EQ(applied(lowerAuthor, "\xC3\x85STR\xC3\x96M, JA"), "\xC3\x85str\xC3\x96m, JA");
}

}  // namespace
}  // namespace refloom
