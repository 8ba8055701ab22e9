// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Which bytes a citation key is made of: the surname and the year reduced to
// printable ASCII that every BibTeX and LaTeX route takes as a key.
#include "bibtex/citation_key.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "test_support.h"
#include "text/ascii_letters.h"

namespace refloom {
namespace {

using namespace std::string_literals;

// Every byte a key may hold: printable ASCII less `, { } ( ) " = % # ~ \ ^ '`
// and the space.
constexpr std::string_view kKeyBytes =
    "!$&*+-./0123456789:;<>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_`abcdefghijklmnopqrstuvwxyz|";

// The key is formed in place of the surname, so the surname is taken by value and given back as
// the key.
std::string keyOf(std::string surname, std::string_view year) {
  formCitationKey(surname, year);
  return surname;
}

// Names the byte in failure messages, where a control byte would not show. The longest result,
// such as "0xFF", takes five bytes with its terminator.
std::string byteName(unsigned byte) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", byte);
  return name;
}

// A plain range test, because std::isupper depends on the locale and is undefined for negative
// char values.
bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The byte stands between small letters, so a dropped one closes up to "smith2001". Bytes from
// 0x80 up stand alone here, are not well-formed UTF-8 and have to vanish.
TEST(KeyBytes, OnlyTheKeyByteSetSurvivesInTheSurname) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    // The view does not include the literal's terminator, so byte 0 is rightly not found.
    const bool kept = kKeyBytes.find(c) != std::string_view::npos;
    // The surname is lowered by the word rule, so a capital comes out small.
    const char lowered = isAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
    // Q gives "smqith2001", a comma gives "smith2001". The s suffix matters: a plain literal plus
    // a char would be pointer arithmetic.
    const std::string want = kept ? "sm"s + lowered + "ith2001" : "smith2001";
    EXPECT_EQ(keyOf("sm"s + c + "ith", "2001"), want) << byteName(byte);
  }
}

TEST(KeyBytes, OnlyTheKeyByteSetSurvivesInTheYear) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const bool kept = kKeyBytes.find(c) != std::string_view::npos;
    // The year is not lowered.
    const std::string want = kept ? "smith20"s + c + "01" : "smith2001";
    // The surname is in capitals on purpose: Q in the year gives "smith20Q01", which shows that
    // lowering stops where the year begins.
    EXPECT_EQ(keyOf("SMITH", "20"s + c + "01"), want) << byteName(byte);
  }
}

TEST(KeyBytes, BothRunsDropTheSameBytes) {
  // One record per byte in its year: the default run and complete entries
  // list the same keys. Each has a title of its own, so that none is taken
  // for another's paper.
  std::string records;
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (byte == '\n') continue;
    records += "PT J\nAU SMITH, J\nTI T" + std::to_string(byte) + "\nPY 20"s +
               static_cast<char>(byte) + "01\nER\n\n";
  }
  const std::string input = testing::exportOf(records);
  const testing::Conversion plain = testing::convert(input);
  const testing::Conversion full = testing::convertFull(input);
  EXPECT_EQ(plain.console, full.console);
  EXPECT_NE(plain.console.find("\nsmith20|01\n"), std::string::npos);
  EXPECT_EQ(plain.console.find("smith20^01"), std::string::npos);
}

// The name becomes part of the test's name, so it must be unique within its list and made of
// letters and digits. The other members are std::string so that they can hold a NUL byte.
struct KeyCase {
  std::string name;
  std::string surname;  // as the author rule left it
  std::string year;
  std::string want;
};

// Without this GoogleTest would print a case as a dump of the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// The fixture has no state; it only lets the lists below share one test body.
class CitationKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CitationKey, IsFormedFromSurnameAndYear) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(keyOf(c.surname, c.year), c.want);
}

// A dropped byte does not shield the letter after it: "O'Neill" gives a small n, unlike a surname
// with a hyphen, which stays in the key. In the year only the byte itself goes: "2003 X" becomes
// "2003X".
INSTANTIATE_TEST_SUITE_P(
    DroppedBytes, CitationKey,
    ::testing::Values(
        // TeX reads ^^5c as a backslash: without `^` the rest is plain text.
        KeyCase{"CaretsThatSpellTexCodeAreDropped", "^^5cinput^^7b/etc/passwd^^7d", "2020",
                "5cinput7b/etc/passwd7d2020"},
        KeyCase{"ApostropheIsDropped", "O'Neill", "2009", "oneill2009"},
        KeyCase{"ApostropheAfterOneLetterIsDropped", "D'Angelo", "2004", "dangelo2004"},
        KeyCase{"BlankAfterTheYearIsDropped", "Smith", "2003 ", "smith2003"},
        KeyCase{"BlankInsideTheYearIsDropped", "Smith", "2003 X", "smith2003X"},
        KeyCase{"TabAndCarriageReturnAreDropped", "Smith", "\t2003\r", "smith2003"},
        KeyCase{"NulDelAndVerticalTabAreDropped", "S\0M\x7FI\vTH"s, "2003", "smith2003"},
        KeyCase{"BytesThatEndAKeyAreDropped", "Smith,J", "{2001}", "smithj2001"},
        KeyCase{"KeyOfDroppedBytesAloneIsEmpty", "^'{}", " ", ""}),
    [](const auto& info) { return info.param.name; });

// Only the surname's first letter and those inside a run are lowered; a bracket does not protect
// the letter after it as a hyphen does. An empty year adds nothing.
INSTANTIATE_TEST_SUITE_P(
    WordRule, CitationKey,
    ::testing::Values(KeyCase{"SurnameIsLowered", "Smith", "2003", "smith2003"},
                      KeyCase{"LetterAfterAHyphenKeepsItsCase", "Garcia-Lopez", "2005",
                              "garcia-Lopez2005"},
                      KeyCase{"EachHyphenKeepsTheLetterAfterIt", "A-B-C", "2001", "a-B-C2001"},
                      KeyCase{"SurnameWithoutYear", "Smith", "", "smith"},
                      KeyCase{"BracketsStay", "[Anonymous]", "2001", "[anonymous]2001"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Utf8Letters, CitationKey,
    ::testing::Values(KeyCase{"RingAbove", "\xC3\x85STRAND", "2025", "astrand2025"},
                      KeyCase{"Diaeresis", "M\xC3\x9CLLER", "2001", "muller2001"},
                      KeyCase{"Cedilla",
                              "\xC3\x87"
                              "elik",
                              "2001", "celik2001"},
                      KeyCase{"AcuteCapital",
                              "\xC3\x89"
                              "cole",
                              "2001", "ecole2001"},
                      KeyCase{"TwoMarks", "L\xC7\x96", "2001", "lu2001"},  // ǖ
                      KeyCase{"KelvinSignIsK",
                              "\xE2\x84\xAA"
                              "im",
                              "2001", "kim2001"},
                      KeyCase{"AngstromSignIsA", "\xE2\x84\xAB", "2001", "a2001"},
                      KeyCase{"SharpS",
                              "Stra\xC3\x9F"
                              "e",
                              "2001", "strasse2001"},
                      KeyCase{"CapitalSharpS",
                              "STRA\xE1\xBA\x9E"
                              "E",
                              "2001", "strasse2001"},
                      KeyCase{"Ae", "\xC3\x86gir\xC3\xA6", "2001", "aegirae2001"},
                      KeyCase{"Oe", "\xC5\x92uvre\xC5\x93", "2001", "oeuvreoe2001"},
                      KeyCase{"SlashedO", "\xC3\x98rsted\xC3\xB8", "2001", "orstedo2001"},
                      KeyCase{"StrokeL",
                              "\xC5\x81\xC3\xB3"
                              "d\xC5\xBA",
                              "2001", "lodz2001"},
                      KeyCase{"StrokeD", "\xC4\x90ur\xC4\x91", "2001", "durd2001"},
                      KeyCase{"Eth",
                              "\xC3\x90"
                              "a\xC3\xB0",
                              "2001", "dad2001"},
                      KeyCase{"Thorn",
                              "\xC3\x9E"
                              "or\xC3\xBE",
                              "2001", "thorth2001"},
                      KeyCase{"DotlessI", "Y\xC4\xB1lmaz", "2001", "yilmaz2001"},
                      KeyCase{"HangulSurnameGivesTheYear", "\xEA\xB9\x80", "2020", "2020"},
                      KeyCase{"LettersNotListedAreDropped",
                              "\xC4\xA7"
                              "a\xC7\xBD",
                              "2001", "a2001"},  // ħ ǽ
                      KeyCase{"CompatibilityFormsAreDropped", "\xF0\x9D\x90\x80\xEF\xBC\xA1x",
                              "2001", "x2001"},  // mathematical bold A, fullwidth A
                      KeyCase{"DecompositionToAnotherAsciiByteIsDropped", "a\xCD\xBE", "2001",
                              "a2001"},  // Greek question mark, canonically ';'
                      KeyCase{"CombiningMarkAloneIsDropped", "E\xCC\x81", "2001", "e2001"},
                      KeyCase{"KeyOfHangulAloneIsEmpty", "\xEA\xB9\x80", "", ""}),
    [](const auto& info) { return info.param.name; });

// Broken sequences vanish without taking sound neighbours along. In E2 84 C3 85 the third byte
// cannot continue the first sequence, so it opens a new one, and C3 85 gives the a; skipping three
// bytes at once would leave only "2001". The overlong C1 81 works out as 1 * 64 + 1 = 0x41, the
// code of A, and must still be dropped.
INSTANTIATE_TEST_SUITE_P(
    IllFormedUtf8, CitationKey,
    ::testing::Values(
        KeyCase{"Latin1CapitalBeforeLetters",
                "\xC9"
                "COLE",
                "2001", "cole2001"},
        KeyCase{"LoneContinuationBytes",
                "\x80"
                "a\xBF",
                "2001", "a2001"},
        KeyCase{"OverlongForms", "a\xC0\xAF\xC1\xBF\xE0\x80\xAF\xF0\x80\x80\xAF", "2001", "a2001"},
        // Overlong forms of A and Å, read as letters, would give an a.
        KeyCase{"OverlongLetters", "b\xC1\x81\xE0\x83\x85\xF0\x80\x81\x81", "2001", "b2001"},
        KeyCase{"Surrogate",
                "a\xED\xA0\x80"
                "b",
                "2001", "ab2001"},
        KeyCase{"BeyondTheLastCodePoint",
                "a\xF4\x90\x80\x80\xF5\x80\x80\x80"
                "b",
                "2001", "ab2001"},
        KeyCase{"CutShortBeforeALetter",
                "\xE2\x84"
                "A",
                "2001", "a2001"},
        // The byte that breaks a sequence starts the next one.
        KeyCase{"CutShortBeforeAnotherSequence", "\xE2\x84\xC3\x85", "2001", "a2001"},
        KeyCase{"CutShortAtTheEnd", "Smith", "2001\xC3", "smith2001"},
        // Dropped bytes go first, so a sequence split by them is whole again.
        KeyCase{"SequenceSplitByADroppedByte", "\xC3'\x85", "2001", "a2001"}),
    [](const auto& info) { return info.param.name; });

// Folding concerns bytes outside ASCII only. Braces, carets, apostrophes and control bytes, which
// no key may hold, still come through this step.
TEST(AsciiLetters, LeaveAsciiTextAsItIs) {
  std::string text = "Any ASCII: \x01\x7F{}^'";
  const std::string before = text;
  foldToAsciiLetters(text);
  EXPECT_EQ(text, before);
}

// The key as the reader makes it: from the first author as the author rule
// left it, or the complete run's other sources, and the year.
struct ExportKeyCase {
  std::string name;
  std::string records;
  std::string listed;  // the key lines, after the header echo
};

void PrintTo(const ExportKeyCase& c, std::ostream* os) { *os << c.name; }

class ExportKeys : public ::testing::TestWithParam<ExportKeyCase> {};

// Both runs are held against the same written-out list, not just against each other, so an error
// they share shows as well.
TEST_P(ExportKeys, AreListedTheSameInBothRuns) {
  const ExportKeyCase& c = GetParam();
  const std::string echo = testing::header() + "\n";
  const std::string input = testing::exportOf(c.records);
  EXPECT_EQ(testing::convert(input).console, echo + c.listed);
  EXPECT_EQ(testing::convertFull(input).console, echo + c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ExportKeys,
    ::testing::Values(
        ExportKeyCase{"TexCodeInTheAuthor",
                      "PT J\nAU ^^5cinput^^7b/etc/passwd^^7d, A\nTI T\nPY 2020\nER\n",
                      "5cinput7b/etc/passwd7d2020\n"},
        ExportKeyCase{"ApostrophesInBothRuns",
                      "PT J\nAU O'NEILL, J\nTI T\nPY 2009\nER\n\nPT J\nAU d'Angelo, M\nTI "
                      "T\nPY 2004\nER\n",
                      "oneill2009\ndangelo2004\n"},
        ExportKeyCase{"BlankAfterTheYearGivesTheSameKey",
                      "PT J\nAU SMITH, J\nTI T1\nPY 2003 \nER\n\nPT J\nAU SMITH, J\nTI T2\nPY "
                      "2003\nER\n",
                      "smith2003a\nsmith2003b\n"},
        ExportKeyCase{"NonAsciiCapitalSurname", "PT J\nAU \xC3\x85STRAND, H\nTI T\nPY 2025\nER\n",
                      "astrand2025\n"},
        ExportKeyCase{"NamesInCapitalsGiveTheWordRulesKey",
                      "PT J\nAU VAN DER BERG, J\nTI T\nPY 2001\nER\n\nPT J\nAU A-B-C, D\nTI "
                      "T\nPY 2001\nER\n\nPT J\nAU GARCIA-LOPEZ, M\nTI T\nPY 2001\nER\n",
                      "van2001\na-B-C2001\ngarcia-Lopez2001\n"},
        // A key that becomes empty is listed as keyless records are, by its
        // letter among the other empty keys.
        ExportKeyCase{"HangulSurnameWithoutYearIsTheEmptyKey",
                      "PT J\nAU \xEA\xB9\x80, J\nTI T\nER\n", "a\n"}),
    [](const auto& info) { return info.param.name; });

TEST(ExportKeys, EmptyKeyOpensItsEntryWithTheLetter) {
  const testing::Conversion run =
      testing::convert(testing::exportOf("PT J\nAU \xEA\xB9\x80, J\nER\n"));
  EXPECT_EQ(run.entries, "@article { a,\n     Author = {{\\relax{}\xEA\xB9\x80}, J}\n}\n\n");
}

}  // namespace
}  // namespace refloom
