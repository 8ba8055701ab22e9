// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Whole conversions in memory: header handling, where input ends, the key
// listing, and the golden cases in tests/cases.
#include "convert/conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace refloom {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

const std::string kJournal = "PT J\nAU SMITH, J\nPY 2001\nER\n";
const std::string kEntry =
    "@article { smith2001,\n     Year = {2001},\n     Author = {Smith, J}\n}\n\n";

// `entry` with its key replaced by `key`.
std::string withKey(const std::string& entry, const std::string& key) {
  const std::size_t keyStart = entry.find("{ ") + 2;
  return entry.substr(0, keyStart) + key + entry.substr(entry.find(',', keyStart));
}

struct RunCase {
  std::string name;
  std::string input;
  std::string console;
  std::string entries;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class Runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(Runs, GiveExactConsoleAndEntries) {
  const RunCase& c = GetParam();
  const testing::Conversion run = testing::convert(c.input);
  EXPECT_EQ(run.console, c.console);
  EXPECT_EQ(run.entries, c.entries);
  EXPECT_EQ(run.status, 0);
}

const std::string kEcho = "FN ISI Export Format\nVR 1.0\n\n";

INSTANTIATE_TEST_SUITE_P(
    Header, Runs,
    ::testing::Values(
        RunCase{"EmptyInput", "", "", ""},
        RunCase{"HeaderLineAlone", "FN ISI Export Format\n", "FN ISI Export Format\n\n", ""},
        RunCase{"HeaderLineWithoutNewline", "FN ISI Export Format", "FN ISI Export Format\n", ""},
        RunCase{"HeaderWithoutRecords", "FN ISI Export Format\nVR 1.0\nEF\n", kEcho, ""},
        RunCase{"ByteOrderMarkIsDropped", "\xEF\xBB\xBF" + testing::header() + kJournal,
                kEcho + "smith2001\n", kEntry},
        RunCase{"CrlfHeaderEchoedWithNewlines", "FN ISI Export Format\r\nVR 1.0\r\n", kEcho, ""},
        RunCase{"NewerHeadersPass", "FN Clarivate Analytics Web of Science\nVR 1.0\n" + kJournal,
                "FN Clarivate Analytics Web of Science\nVR 1.0\n\nsmith2001\n", kEntry},
        RunCase{"NewerHeaderWithCrlfAndTradeMarkByte",
                "FN Thomson Reuters Web of Science\x99\r\nVR 1.0\r\n" + kJournal,
                "FN Thomson Reuters Web of Science\x99\nVR 1.0\n\nsmith2001\n", kEntry},
        // A first line that begins with "FN " is a header, and the line after
        // it is taken for the version line, unless the header line runs on
        // into the first record's PT line: then it starts that record too.
        RunCase{"HeaderThatIsARecordStartHasNoVersionLine",
                "FN ISI Export Format VR 1.0 PT J\nAU SMITH, J\nPY 2001\nER\n\n" + kJournal,
                "FN ISI Export Format VR 1.0 PT J\n\n\nsmith2001a\nsmith2001b\n",
                withKey(kEntry, "smith2001a") + withKey(kEntry, "smith2001b")},
        RunCase{"HeaderEndingLikeAPtLineBeforeAContinuation",
                "FN ISI Export Format VR 1.0 PT J\n   AU SMITH, J\n" + kJournal,
                "FN ISI Export Format VR 1.0 PT J\n   AU SMITH, J\n\nsmith2001\n", kEntry},
        // Without the header nothing is echoed (the warning tells it); the
        // first line is searched for a record start like any other.
        RunCase{"WrongHeaderIsNotEchoedAndRunGoesOn", "FNISI Export Format\nVR 1.0\n" + kJournal,
                "smith2001\n", kEntry},
        RunCase{"FileStartingWithARecordKeepsIt", kJournal + "\nEF\n", "smith2001\n", kEntry}),
    [](const auto& info) { return info.param.name; });

// However the input ends, a record that began with a PT line is listed and
// written; only a last scan that found no record stays unlisted.
INSTANTIATE_TEST_SUITE_P(
    EndOfInput, Runs,
    ::testing::Values(
        RunCase{"CompleteExport", testing::header() + kJournal + "\nEF\n", kEcho + "smith2001\n",
                kEntry},
        RunCase{"NoBlankLineAfterLastEndLine", testing::header() + kJournal, kEcho + "smith2001\n",
                kEntry},
        RunCase{"EndLineWithoutNewline", testing::header() + "PT J\nAU SMITH, J\nPY 2001\nER",
                kEcho + "smith2001\n", kEntry},
        RunCase{"EndFileLineWithoutNewline", testing::header() + kJournal + "\nEF",
                kEcho + "smith2001\n", kEntry},
        RunCase{"EndFileRightAfterEndLine", testing::header() + kJournal + "EF\n",
                kEcho + "smith2001\n", kEntry},
        RunCase{"CutOffInsideTheRecord", testing::header() + "PT J\nAU SMITH, J\nPY 2001",
                kEcho + "smith2001\n", kEntry},
        RunCase{"CutOffInsideAContinuedField",
                testing::header() + "PT J\nPY 2001\nAU SMITH, J\n   DOE", kEcho + "smith2001\n",
                "@article { smith2001,\n     Year = {2001},\n     Author = {Smith, J and "
                "Doe}\n}\n\n"},
        // A PT line that the end of input cuts off starts no record.
        RunCase{"CutOffAfterTheTypeLine", testing::header() + "PT J", kEcho, ""},
        RunCase{"TypeLineEndsTheInputAfterARecord", testing::header() + kJournal + "\nPT B",
                kEcho + "smith2001\n", kEntry},
        RunCase{"TypeLineWithItsNewlineStartsARecord", testing::header() + "PT J\n", kEcho + "\n",
                ""},
        RunCase{"SkippedRecordBeforeTheEnd",
                testing::header() + "PT B\nAU X, Y\nER\n\n" + kJournal + "\nEF\n",
                kEcho + "I don't work with non-Journal entries yet\n   B\na\nsmith2001\n", kEntry},
        RunCase{"SkippedRecordWithoutTrailingScan",
                testing::header() + "PT B\nAU X, Y\nER\n\n" + kJournal,
                kEcho + "I don't work with non-Journal entries yet\n   B\n\nsmith2001\n", kEntry},
        RunCase{"SkippedRecordMeetsTheTrailingEmptyKey",
                testing::header() + kJournal + "\nPT B\nAU X, Y\nER\n\nEF\n",
                kEcho + "I don't work with non-Journal entries yet\n   B\nsmith2001\na\n", kEntry}),
    [](const auto& info) { return info.param.name; });

TEST(KeyListing, RepeatedKeysGetLettersInListingAndEntries) {
  const testing::Conversion run =
      testing::convert(testing::exportOf("PT J\nAU LI, J\nPY 2004\nER\n\nPT J\nAU LI, X\nPY "
                                         "2004\nER\n\nPT J\nAU LI, Q\nPY 2005\nER\n"));
  EXPECT_EQ(run.console, kEcho + "li2004a\nli2004b\nli2005\n");
  EXPECT_EQ(run.entries,
            "@article { li2004a,\n     Year = {2004},\n     Author = {Li, J}\n}\n\n"
            "@article { li2004b,\n     Year = {2004},\n     Author = {Li, X}\n}\n\n"
            "@article { li2005,\n     Year = {2005},\n     Author = {Li, Q}\n}\n\n");
}

struct WarningCase {
  std::string name;
  std::string input;
  std::string warnings;
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class Warned : public ::testing::TestWithParam<WarningCase> {};

// Warnings name the input and the line, counted from 1 by line ends (CR LF
// is one), and never change the conversion itself.
TEST_P(Warned, NamesTheLinesLost) {
  const WarningCase& c = GetParam();
  for (const std::string& form : {c.input, testing::withCrlf(c.input)}) {
    const testing::Conversion warned = testing::convertWithWarnings(form);
    EXPECT_EQ(warned.warnings, c.warnings);
    const testing::Conversion quiet = testing::convert(form);
    EXPECT_EQ(warned.console, quiet.console);
    EXPECT_EQ(warned.entries, quiet.entries);
  }
}

const std::string kSkipped = ": skipped, not inside a record\n";
const std::string kNoHeader = ": no FN header line; read as an export\n";
const std::string kNoAuthor = ": journal record without an author (AU) is not written\n";
std::string at(int line, const std::string& what) {
  return "refloom: warning: in.txt: line " + std::to_string(line) + what;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Warned,
    ::testing::Values(
        WarningCase{"CompleteExportHasNone", testing::exportOf(kJournal + "\n" + kJournal), ""},
        WarningCase{"LinesOfABrokenRecordStartAreOneRun",
                    testing::header() + "nullPTJ\nAU X, Y\n   Z, W\nPY 2001\nER\n\n" + kJournal,
                    at(3, kSkipped)},
        WarningCase{"FramingLinesEndARun",
                    "\xEF\xBB\xBFnullPTJ\nAU X, Y\nEF\nZZ\n\nYY\nVR 2\n" + kJournal,
                    at(1, kNoHeader) + at(1, kSkipped) + at(4, kSkipped) + at(6, kSkipped)},
        // The lines of a skipped record are no loss; after its ER line the
        // search goes on at once.
        WarningCase{"NonJournalRecordIsNotLostButWhatFollowsItIs",
                    testing::header() + "PT B\nAU X, Y\nER\nJUNK\n" + kJournal, at(6, kSkipped)},
        // The one line dropped after a journal record's ER line is not warned
        // about (in a sound export it is the empty line).
        WarningCase{"JournalRecordWithoutAuthor",
                    testing::exportOf("PT J\nTI T\nER\n\n" + kJournal + "JUNK\nMORE\n"),
                    at(3, kNoAuthor) + at(12, kSkipped)},
        WarningCase{"TypeLineCutOffByTheEnd", testing::header() + kJournal + "\nPT J",
                    at(8, kSkipped)}),
    [](const auto& info) { return info.param.name; });

// Keys the output file holds are not given again; every change is told.
TEST(KeysInOutput, MoveToTheNextFreeLetterWithAWarning) {
  KeySet inFile;
  inFile.insert("smith2001");
  const testing::Conversion run = testing::convertWithWarnings(testing::exportOf(kJournal), inFile);
  EXPECT_EQ(run.console, kEcho + "smith2001a\n");
  EXPECT_EQ(run.entries,
            "@article { smith2001a" + kEntry.substr(std::string("@article { smith2001").size()));
  EXPECT_EQ(run.warnings,
            "refloom: warning: key smith2001 is already in out.bib; the new entry is smith2001a\n");
}

// Each folder in tests/cases holds input.txt and the exact stdout and out.bib
// it must give; its CRLF form must give the same.
TEST(GoldenCases, MatchByteForByte) {
  int cases = 0;
  for (const fs::directory_entry& dir : fs::directory_iterator(REFLOOM_CASES_DIR)) {
    SCOPED_TRACE(dir.path().filename().string());
    const std::string input = testing::readFile(dir.path() / "input.txt");
    const std::string console = testing::readFile(dir.path() / "stdout");
    const std::string entries = testing::readFile(dir.path() / "out.bib");
    for (const std::string& form : {input, testing::withCrlf(input)}) {
      const testing::Conversion run = testing::convert(form);
      EXPECT_EQ(run.console, console);
      EXPECT_EQ(run.entries, entries);
    }
    ++cases;
  }
  EXPECT_GT(cases, 0) << "no golden cases found";
}

// Real exports: every one converts, and its line ends do not matter.
TEST(RealExports, CrlfAndLfFormsConvertAlike) {
  const std::vector<fs::path> files = testing::realExportFiles();
  if (files.empty()) GTEST_SKIP() << "no real exports at " << REFLOOM_REAL_DATA_DIR;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string bytes = testing::readFile(file);
    std::string lf;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
        lf.push_back(bytes[i]);
    }
    const testing::Conversion fromLf = testing::convert(lf);
    const testing::Conversion fromCrlf = testing::convert(testing::withCrlf(lf));
    EXPECT_EQ(fromCrlf.console, fromLf.console);
    EXPECT_EQ(fromCrlf.entries, fromLf.entries);
    EXPECT_NE(fromLf.entries.find("@article { "), std::string::npos);
  }
}

// Long runs of empty lines, which line counting goes over in blocks: the
// lines after them keep their numbers. Any run of 511 holds a whole block of
// 256 empty lines wherever the counting stands.
INSTANTIATE_TEST_SUITE_P(
    EmptyRuns, Warned,
    ::testing::Values(
        WarningCase{"AtTheStart", std::string(256, '\n') + "JUNK\n" + testing::exportOf(kJournal),
                    at(1, kNoHeader) + at(257, kSkipped)},
        WarningCase{"BetweenRecords",
                    testing::header() + kJournal + std::string(511, '\n') + "JUNK\n" + kJournal +
                        std::string(1000, '\n') + "MORE\n" + kJournal,
                    at(518, kSkipped) + at(1523, kSkipped)},
        WarningCase{"BeforeARecordWithoutAuthor",
                    testing::header() + kJournal + std::string(600, '\n') + "PT J\nTI T\nER\n",
                    at(607, kNoAuthor)}),
    [](const auto& info) { return info.param.name; });

// A record longer than the longest line ends the input where it stands:
// the run fails, writes no key and no entry, and the stream names the
// record's first line. One within the bound converts.
TEST(Conversion, ARecordLongerThanTheLongestLineEndsTheRun) {
  constexpr std::size_t kLongest = 200;
  std::string keywords;
  for (int i = 0; i < 50; ++i) keywords += "ID WORD " + std::to_string(i) + "\n";
  const std::string longRecord = "PT J\nAU JONES, K\nPY 2002\n" + keywords + "ER\n\n";
  ASSERT_GT(longRecord.size(), 2 * kLongest);
  for (const bool longOne : {false, true}) {
    const std::string input =
        testing::exportOf(kJournal + "\n" + (longOne ? longRecord : "") + kJournal);
    InputStream in(input, kLongest);
    StringSink console;
    StringSink entries;
    const int status = convertExport(in, console, entries);
    if (!longOne) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(entries.text(), testing::convert(input).entries);
      EXPECT_FALSE(in.overran());
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(entries.text(), "");
    EXPECT_EQ(console.text(), "FN ISI Export Format\nVR 1.0\n\n");
    EXPECT_EQ(in.overrun().what, InputStream::Overrun::What::kRecord);
    EXPECT_EQ(in.overrun().line, 8u);
    EXPECT_EQ(in.overrun().limit, kLongest);
  }
}

// A line too long in the header or in a record fails the run the same way.
TEST(Conversion, ALineLongerThanTheLongestEndsTheRun) {
  constexpr std::size_t kLongest = 100;
  const std::string longTitle = "TI " + std::string(kLongest, 'T') + "\n";
  struct Case {
    std::string input;
    std::uint64_t line;
  };
  const Case cases[] = {
      {"FN " + std::string(kLongest, 'F') + "\nVR 1.0\n" + kJournal, 1},
      {testing::exportOf(kJournal + "PT J\nAU JONES, K\n" + longTitle + "ER\n"), 9},
      // A line of a tag that is not read is just as long.
      {testing::exportOf("PT J\nAU JONES, K\nCR " + std::string(kLongest, 'C') + "\nER\n"), 5},
  };
  for (const Case& c : cases) {
    InputStream in(c.input, kLongest);
    StringSink console;
    StringSink entries;
    EXPECT_EQ(convertExport(in, console, entries), 1) << c.line;
    EXPECT_EQ(entries.text(), "");
    EXPECT_EQ(in.overrun().what, InputStream::Overrun::What::kLine);
    EXPECT_EQ(in.overrun().line, c.line);
  }
}

}  // namespace
}  // namespace refloom
