// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Record starts glued to other text ("nullPT J", "EF J", a header line that
// runs on into the first PT line) are read as records, each with a warning;
// lines that only look like them are not.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace refloom {
namespace {

const std::string kEcho = "FN ISI Export Format\nVR 1.0\n\n";
const std::string kDoe = "AU DOE, B\nPY 2002\nER\n";
const std::string kDoeEntry =
    "@article { doe2002,\n     Year = {2002},\n     Author = {Doe, B}\n}\n\n";

std::string at(int line, const std::string& what) {
  return "refloom: warning: in.txt: line " + std::to_string(line) + ": " + what + "\n";
}
std::string glued(int line) {
  return at(line, "record start found after other text; the record is read");
}
std::string skipped(int line) { return at(line, "skipped, not inside a record"); }

struct StartCase {
  std::string name;
  std::string records;  // the lines after the header
  std::string listing;  // the console after the header echo
  std::string entries;
  std::string warnings;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class RecordStarts : public ::testing::TestWithParam<StartCase> {};

// The same with Windows line ends, and the same listing and entries without
// warnings.
TEST_P(RecordStarts, AreFoundAfterOtherTextOnly) {
  const StartCase& c = GetParam();
  const std::string input = testing::header() + c.records;
  for (const std::string& form : {input, testing::withCrlf(input)}) {
    const testing::Conversion run = testing::convertWithWarnings(form);
    EXPECT_EQ(run.console, kEcho + c.listing);
    EXPECT_EQ(run.entries, c.entries);
    EXPECT_EQ(run.warnings, c.warnings);
    EXPECT_EQ(run.status, 0);
    const testing::Conversion quiet = testing::convert(form);
    EXPECT_EQ(quiet.console, run.console);
    EXPECT_EQ(quiet.entries, run.entries);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Glued, RecordStarts,
    ::testing::Values(
        StartCase{"NullBeforePt", "nullPT J\n" + kDoe, "doe2002\n", kDoeEntry, glued(3)},
        StartCase{"TwoNullsBeforePt", "nullnullPT J\n" + kDoe, "doe2002\n", kDoeEntry, glued(3)},
        StartCase{"AnyTextBeforePt",
                  "\xEF\xBB\xBF"
                  "x y PT J\n" +
                      kDoe,
                  "doe2002\n", kDoeEntry, glued(3)},
        StartCase{"TypeAfterEf", "EF J\n" + kDoe, "doe2002\n", kDoeEntry, glued(3)},
        StartCase{"TypeAfterEfAndSpaces", "EF   J\n" + kDoe, "doe2002\n", kDoeEntry, glued(3)},
        // The next line may be any tag line, a digit second.
        StartCase{"TagWithDigitNext", "nullPT J\nZ9 0\n" + kDoe, "doe2002\n", kDoeEntry, glued(3)},
        // The type is the letters found: a book is skipped as PT B is.
        StartCase{"BookType", "nullPT B\n" + kDoe + "\nPT J\n" + kDoe,
                  "I don't work with non-Journal entries yet\n   B\n\ndoe2002\n", kDoeEntry,
                  glued(3)},
        StartCase{"FourLetterType", "EF JOUR\n" + kDoe,
                  "I don't work with non-Journal entries yet\n   JOUR\na\n", "", glued(3)},
        // After an ER line with no blank line behind it, as a PT line would.
        StartCase{"RightAfterEndLine", "PT J\nAU SMITH, J\nER\nnullPT J\n" + kDoe,
                  "smith\ndoe2002\n",
                  "@article { smith,\n     Author = {Smith, J}\n}\n\n" + kDoeEntry, glued(6)},
        StartCase{"AfterLostLines", "JUNK\nnullPT J\n" + kDoe, "doe2002\n", kDoeEntry,
                  skipped(3) + glued(4)}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    NearMisses, RecordStarts,
    ::testing::Values(
        StartCase{"LowerCasePt", "nullpt J\n" + kDoe, "", "", skipped(3)},
        StartCase{"NoSpaceBeforeType", "nullPTJ\n" + kDoe, "", "", skipped(3)},
        StartCase{"FiveLetterType", "nullPT JOURN\n" + kDoe, "", "", skipped(3)},
        StartCase{"LowerCaseType", "nullPT j\n" + kDoe, "", "", skipped(3)},
        StartCase{"TwoSpacesBeforeType", "nullPT  J\n" + kDoe, "", "", skipped(3)},
        StartCase{"TextAfterType", "nullPT J.\n" + kDoe, "", "", skipped(3)},
        StartCase{"ContinuationLineAfter", "nullPT J\n   DOE, B\n" + kDoe, "", "", skipped(3)},
        StartCase{"EmptyLineAfter", "nullPT J\n\n" + kDoe, "", "", skipped(3) + skipped(5)},
        StartCase{"LowerCaseTagAfter", "nullPT J\nau DOE, B\nER\n", "", "", skipped(3)},
        StartCase{"TagWithoutSpaceAfter", "nullPT J\nAU\nER\n", "", "", skipped(3)},
        StartCase{"TextBeforeEf", "xEF J\n" + kDoe, "", "", skipped(3)},
        // An EF line is framing, lost without a warning.
        StartCase{"NoSpaceAfterEf", "EFJ\n" + kDoe, "", "", skipped(4)},
        StartCase{"CutOffByTheEnd", "nullPT J", "", "", skipped(3)},
        // Inside a record nothing changes: such a line is a line of it.
        StartCase{"InsideARecord", "PT J\nAU SMITH, J\nJ9 TISSUE ENG PT A\nAU DOE, B\nER\n",
                  "doe\n", "@article { doe,\n     Author = {Doe, B}\n}\n\n", ""}),
    [](const auto& info) { return info.param.name; });

// The header line of an export that runs on into its first PT line is the
// header (echoed, with an empty version line) and the first record's start.
TEST(RecordStarts, HeaderLineThatRunsOnIntoTheFirstRecord) {
  const std::string input =
      "FN ISI Export Format VR 1.0 PT J\n" + kDoe + "\nPT J\nAU SMITH, J\nER\n";
  for (const std::string& form : {input, testing::withCrlf(input)}) {
    const testing::Conversion run = testing::convertWithWarnings(form);
    EXPECT_EQ(run.console, "FN ISI Export Format VR 1.0 PT J\n\n\ndoe2002\nsmith\n");
    EXPECT_EQ(run.entries, kDoeEntry + "@article { smith,\n     Author = {Smith, J}\n}\n\n");
    EXPECT_EQ(run.warnings, glued(1));
  }
}

// A file that begins with a glued start has no header: both are told, and
// the record is read.
TEST(RecordStarts, GluedStartInPlaceOfTheHeader) {
  const testing::Conversion run = testing::convertWithWarnings(
      "\xEF\xBB\xBF"
      "nullPT J\n" +
      kDoe + "\nEF\n");
  EXPECT_EQ(run.console, "doe2002\n");
  EXPECT_EQ(run.entries, kDoeEntry);
  EXPECT_EQ(run.warnings, at(1, "no FN header line; read as an export") + glued(1));
}

}  // namespace
}  // namespace refloom
