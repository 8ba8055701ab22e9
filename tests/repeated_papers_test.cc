// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// No paper twice (--full): a record whose accession number (UT) is in the
// output file already, or came earlier in the run, is not written again. In
// memory with an index filled as the output file's would be, and whole runs
// that append exports twice or overlapping.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bibtex/bib_reader.h"
#include "bibtex/paper_fields.h"
#include "test_support.h"

namespace refloom {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A journal record by Smith of 2001 (key smith2001) of the paper `ut`; seven
// lines with the empty one after it.
std::string paper(const std::string& ut, const std::string& title = "A title") {
  return "PT J\nAU SMITH, J\nTI " + title + "\nPY 2001\nUT " + ut + "\nER\n\n";
}
// The PT line of the `n`th record (from 0) of an export of paper()s.
int lineOf(int n) { return 3 + 7 * n; }

const std::string kEcho = "FN ISI Export Format\nVR 1.0\n\n";
const std::string kWarning = "refloom: warning: ";

std::string inOutput(int n, const std::string& ut, const std::string& key) {
  return kWarning + "in.txt: line " + std::to_string(lineOf(n)) + ": " + ut +
         " is already in out.bib as " + key + "; not written again\n";
}
std::string earlier(int n, const std::string& ut, const std::string& key) {
  return kWarning + "in.txt: line " + std::to_string(lineOf(n)) + ": " + ut +
         " is already earlier in in.txt as " + key + "; not written again\n";
}

// The entries written, each as "KEY=LIBRARY " (its key and accession value).
std::string writtenPapers(const std::string& entries) {
  std::string papers;
  for (std::size_t at = entries.find('@'); at != std::string::npos;
       at = entries.find('@', at + 1)) {
    const std::size_t keyStart = entries.find("{ ", at) + 2;
    papers += entries.substr(keyStart, entries.find(',', keyStart) - keyStart);
    const std::size_t library = entries.find("library = {", at);
    const std::size_t next = entries.find("\n}\n", at);
    papers += '=';
    if (library < next) {
      const std::size_t valueStart = library + std::string("library = {").size();
      papers += entries.substr(valueStart, entries.find("}\n", valueStart) - valueStart);
    }
    papers += ' ';
  }
  return papers;
}

struct FileEntry {
  std::string library;  // the value of its library field as the file holds it
  std::string key;
};

struct RepeatCase {
  std::string name;
  std::string records;
  std::vector<FileEntry> inFile;
  std::string listing;  // the key lines after the header echo
  std::string written;  // see writtenPapers
  std::string warnings;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

// Converts `input` with the full profile, as in.txt appended to out.bib that
// holds `inFile`; warnings on unless `quiet`.
testing::Conversion convertAppending(const std::string& input, const std::vector<FileEntry>& inFile,
                                     bool quiet = false) {
  KeySet keys;
  AccessionIndex accessions;
  for (const FileEntry& entry : inFile) {
    keys.insert(entry.key);
    accessions.insert(entry.library, entry.key);
  }
  InputStream in(input);
  StringSink console;
  StringSink entries;
  StringSink warnings;
  RunSetting setting;
  if (!quiet) setting.warnings = Warnings(warnings, "in.txt");
  setting.keysInOutput = &keys;
  setting.accessionsInOutput = &accessions;
  setting.outputName = "out.bib";
  setting.profile = &kFullProfile;
  testing::Conversion result;
  result.status = convertExport(in, console, entries, setting);
  result.console = console.text();
  result.entries = entries.text();
  result.warnings = warnings.text();
  return result;
}

class RepeatedPapers : public ::testing::TestWithParam<RepeatCase> {};

// In LF and CRLF form alike; a quiet run writes the same and says nothing.
TEST_P(RepeatedPapers, AreLeftOutWithAWarning) {
  const RepeatCase& c = GetParam();
  const std::string input = testing::exportOf(c.records);
  for (const std::string& form : {input, testing::withCrlf(input)}) {
    const testing::Conversion run = convertAppending(form, c.inFile);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console, kEcho + c.listing);
    EXPECT_EQ(writtenPapers(run.entries), c.written);
    EXPECT_EQ(run.warnings, c.warnings);
    const testing::Conversion quiet = convertAppending(form, c.inFile, true);
    EXPECT_EQ(quiet.console, run.console);
    EXPECT_EQ(quiet.entries, run.entries);
    EXPECT_EQ(quiet.warnings, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    WithinTheRun, RepeatedPapers,
    ::testing::Values(
        RepeatCase{"DistinctPapersAreAllWritten",
                   paper("WOS:1") + paper("WOS:2"),
                   {},
                   "smith2001a\nsmith2001b\n",
                   "smith2001a=WOS:1 smith2001b=WOS:2 ",
                   ""},
        // The repeat takes no letter: the first record keeps the bare key.
        RepeatCase{"SecondRecordOfAPaperIsLeftOut",
                   paper("WOS:1") + paper("WOS:1", "Other"),
                   {},
                   "smith2001\n",
                   "smith2001=WOS:1 ",
                   earlier(1, "WOS:1", "smith2001") + kWarning +
                       "1 paper already earlier in in.txt was not written again\n"},
        // The warning names the earlier record's key as given at last.
        RepeatCase{
            "OthersKeepTheirLetters",
            paper("WOS:1") + paper("WOS:1") + paper("WOS:2") + paper("WOS:1") + paper("WOS:3"),
            {},
            "smith2001a\nsmith2001b\nsmith2001c\n",
            "smith2001a=WOS:1 smith2001b=WOS:2 smith2001c=WOS:3 ",
            earlier(1, "WOS:1", "smith2001a") + earlier(3, "WOS:1", "smith2001a") + kWarning +
                "2 papers already earlier in in.txt were not written again\n"},
        // The blanks around the number are not part of it; its case is.
        RepeatCase{"BlanksAroundTheNumberDoNotCount",
                   paper("WOS:1") + paper("  WOS:1 \t ") + paper("wos:1"),
                   {},
                   "smith2001a\nsmith2001b\n",
                   "smith2001a=WOS:1 smith2001b=wos:1 ",
                   earlier(1, "WOS:1", "smith2001a") + kWarning +
                       "1 paper already earlier in in.txt was not written again\n"},
        RepeatCase{"RecordsWithoutANumberAreAllWritten",
                   "PT J\nAU SMITH, J\nPY 2001\nER\n\nPT J\nAU SMITH, J\nPY 2001\nER\n\n",
                   {},
                   "smith2001a\nsmith2001b\n",
                   "smith2001a= smith2001b= ",
                   ""},
        // A record that gives no entry writes no paper and repeats none: it
        // keeps its key line and its own warning.
        RepeatCase{"RecordWithoutAnEntryTakesNoPart",
                   "PT J\nPY 2001\nUT WOS:1\nER\n\n" + paper("WOS:1") + paper("WOS:1"),
                   {},
                   "2001\nsmith2001\n",
                   "smith2001=WOS:1 ",
                   kWarning +
                       "in.txt: line 3: record without an author (AU), group author (CA, "
                       "GP) or title (TI) is not written\n" +
                       kWarning +
                       "in.txt: line 15: WOS:1 is already earlier in in.txt as "
                       "smith2001; not written again\n" +
                       kWarning + "1 paper already earlier in in.txt was not written again\n"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    InTheOutputFile, RepeatedPapers,
    ::testing::Values(
        RepeatCase{"PaperInTheFileIsLeftOut",
                   paper("WOS:1") + paper("WOS:2"),
                   {{"WOS:1", "kross2020"}},
                   "smith2001\n",
                   "smith2001=WOS:2 ",
                   inOutput(0, "WOS:1", "kross2020") + kWarning +
                       "1 paper already in out.bib was not written again\n"},
        RepeatCase{"EveryPaperInTheFileWritesNothing",
                   paper("WOS:1") + paper("WOS:2"),
                   {{"WOS:2", "b"}, {"WOS:1", "a"}},
                   "",
                   "",
                   inOutput(0, "WOS:1", "a") + inOutput(1, "WOS:2", "b") + kWarning +
                       "2 papers already in out.bib were not written again\n"},
        // The file holds the number as the entry writer wrote it, escaped.
        RepeatCase{"NumberComparedAsItIsWritten",
                   paper("WOS:000_1") + paper("WOS:000_2"),
                   {{"WOS:000{\\_}1", "a"}, {"WOS:000_2", "b"}},
                   "smith2001\n",
                   "smith2001=WOS:000{\\_}2 ",
                   inOutput(0, "WOS:000_1", "a") + kWarning +
                       "1 paper already in out.bib was not written again\n"},
        // The entry keeps blanks before the number; BibTeX, and the reading of
        // the file, trim them.
        RepeatCase{"BlanksBeforeTheNumberAreTrimmedAsTheFileIsRead",
                   paper("   WOS:1"),
                   {{"WOS:1", "a"}},
                   "",
                   "",
                   inOutput(0, "WOS:1", "a") + kWarning +
                       "1 paper already in out.bib was not written again\n"},
        // A key of the file still moves the others on; the repeat takes no
        // letter.
        RepeatCase{"TakenKeysStillMoveTheOthers",
                   paper("WOS:1") + paper("WOS:2") + paper("WOS:3"),
                   {{"WOS:1", "smith2001"}},
                   "smith2001a\nsmith2001b\n",
                   "smith2001a=WOS:2 smith2001b=WOS:3 ",
                   inOutput(0, "WOS:1", "smith2001") + kWarning +
                       "1 paper already in out.bib was not written again\n"},
        RepeatCase{
            "InTheFileAndEarlierInTheRun",
            paper("WOS:1") + paper("WOS:2") + paper("WOS:2") + paper("WOS:1"),
            {{"WOS:1", "old"}},
            "smith2001\n",
            "smith2001=WOS:2 ",
            inOutput(0, "WOS:1", "old") + earlier(2, "WOS:2", "smith2001") +
                inOutput(3, "WOS:1", "old") + kWarning +
                "3 papers already in out.bib or earlier in in.txt were not written again\n"}),
    [](const auto& info) { return info.param.name; });

// ------------------------------------------------------------ whole runs

// An export appended again with --full leaves the file as it was, byte for
// byte; quiet, it says nothing.
TEST(RepeatedPapersAppended, SameExportTwiceLeavesTheFileAsItWas) {
  testing::TempDir dir;
  testing::writeFile(dir / "export.txt",
                     testing::exportOf(paper("WOS:000_1") + paper("WOS:2") + paper("WOS:3")));
  testing::writeFile(dir / "refs.bib", "% mine\n");
  const testing::ProcessResult first =
      testing::runRefloom({"--full", "export.txt", "refs.bib"}, dir.path());
  ASSERT_EQ(first.status, 0);
  ASSERT_EQ(first.err, "refloom: 3 entries written to refs.bib\n");
  const std::string once = testing::readFile(dir / "refs.bib");

  const testing::ProcessResult again =
      testing::runRefloom({"--full", "export.txt", "refs.bib"}, dir.path());
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, kEcho);
  EXPECT_EQ(testing::readFile(dir / "refs.bib"), once);
  const std::string in = kWarning + "export.txt: line ";
  EXPECT_EQ(again.err,
            in + "3: WOS:000_1 is already in refs.bib as smith2001a; not written again\n" + in +
                "10: WOS:2 is already in refs.bib as smith2001b; not written again\n" + in +
                "17: WOS:3 is already in refs.bib as smith2001c; not written again\n" + kWarning +
                "3 papers already in refs.bib were not written again\n"
                "refloom: no entry written to refs.bib\n");

  const testing::ProcessResult quiet =
      testing::runRefloom({"-q", "--full", "export.txt", "refs.bib"}, dir.path());
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(testing::readFile(dir / "refs.bib"), once);
}

// Two exports that share papers: the second adds only its new one, whose
// key is free again (the file holds smith2001a and smith2001b).
TEST(RepeatedPapersAppended, OverlappingExportsGiveEachPaperOnce) {
  testing::TempDir dir;
  testing::writeFile(dir / "a.txt", testing::exportOf(paper("WOS:1") + paper("WOS:2")));
  testing::writeFile(dir / "b.txt",
                     testing::exportOf(paper("WOS:2") + paper("WOS:3") + paper("WOS:1")));
  ASSERT_EQ(testing::runRefloom({"--full", "a.txt", "refs.bib"}, dir.path()).status, 0);
  const testing::ProcessResult second =
      testing::runRefloom({"--full", "b.txt", "refs.bib"}, dir.path());
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out, kEcho + "smith2001\n");
  EXPECT_EQ(writtenPapers(testing::readFile(dir / "refs.bib")),
            "smith2001a=WOS:1 smith2001b=WOS:2 smith2001=WOS:3 ");
  EXPECT_EQ(second.err, kWarning +
                            "b.txt: line 3: WOS:2 is already in refs.bib as smith2001b; not "
                            "written again\n" +
                            kWarning +
                            "b.txt: line 17: WOS:1 is already in refs.bib as smith2001a; not "
                            "written again\n" +
                            kWarning + "2 papers already in refs.bib were not written again\n" +
                            "refloom: 1 entry written to refs.bib\n");
}

// Numbers of any length are compared whole, in the file as within the run:
// around 4 KiB (where the reading of the file once stopped) and far beyond,
// and numbers that share their first 4 KiB are told apart.
TEST(RepeatedPapersAppended, LongNumbersAreComparedWholeInTheFileAndInTheRun) {
  const std::string stem = "WOS:" + std::string(4088, '7');
  const std::vector<std::string> numbers = {stem + "1234", stem + "12345", stem + "123",
                                            stem + std::string(20000, '9'),
                                            stem + std::string(20000, '9') + "8"};
  std::string records;
  for (const std::string& number : numbers) records += paper(number);
  // Each again: left out within the run.
  for (const std::string& number : numbers) records += paper(number);
  testing::TempDir dir;
  testing::writeFile(dir / "export.txt", testing::exportOf(records));
  const testing::ProcessResult first =
      testing::runRefloom({"-q", "--full", "export.txt", "refs.bib"}, dir.path());
  ASSERT_EQ(first.status, 0);
  const std::string once = testing::readFile(dir / "refs.bib");
  std::string want;
  const char letters[] = "abcde";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    want += "smith2001"s + letters[i] + "=" + numbers[i] + " ";
  }
  EXPECT_TRUE(writtenPapers(once) == want) << "not each number once";

  const testing::ProcessResult again =
      testing::runRefloom({"--full", "export.txt", "refs.bib"}, dir.path());
  EXPECT_EQ(again.status, 0);
  EXPECT_TRUE(testing::readFile(dir / "refs.bib") == once) << "a paper written again";
  EXPECT_NE(again.err.find("10 papers already in refs.bib were not written again"),
            std::string::npos);
}

// How many times `needle` stands in `text`.
std::size_t countOf(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

// The entries of a file that refloom wrote.
std::size_t entriesIn(const std::string& bib) {
  return countOf(bib, "\n@") + (bib.starts_with("@") ? 1 : 0);
}

// The real exports (read in place): each appended a second time leaves its
// file as the first run made it, with one warning for each of its entries;
// all appended into one file give each paper one entry.
TEST(RepeatedPapersInRealExports, AreNeverWrittenTwice) {
  const fs::path folder = REFLOOM_REAL_DATA_DIR;
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no real exports at " << folder;
  testing::TempDir dir;
  std::size_t exports = 0;
  for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
    if (file.path().extension() != ".txt") continue;
    SCOPED_TRACE(file.path().filename().string());
    ++exports;
    const std::string input = file.path().string();
    const fs::path own = dir / (file.path().stem().string() + ".bib");
    ASSERT_EQ(testing::runRefloom({"-q", "--full", input, own.string()}, dir.path()).status, 0);
    const std::string once = testing::readFile(own);
    const testing::ProcessResult again =
        testing::runRefloom({"--full", input, own.string()}, dir.path());
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(testing::readFile(own) == once) << "the second run changed the file";
    const std::size_t entries = entriesIn(once);
    EXPECT_EQ(countOf(again.err, "; not written again\n"), entries);
    EXPECT_NE(again.err.find(" " + std::to_string(entries) + " papers already in "),
              std::string::npos);
    ASSERT_EQ(testing::runRefloom({"-q", "--full", input, "all.bib"}, dir.path()).status, 0);
  }
  const std::string all = testing::readFile(dir / "all.bib");
  std::set<std::string> papers;
  for (std::size_t at = all.find("library = {"); at != std::string::npos;
       at = all.find("library = {", at + 1)) {
    ASSERT_TRUE(papers.insert(all.substr(at, all.find('}', at) - at)).second)
        << "written twice: " << all.substr(at, all.find('}', at) - at);
  }
  EXPECT_EQ(papers.size(), entriesIn(all));
  EXPECT_GT(exports, 0u);
}

}  // namespace
}  // namespace refloom

namespace refloom {
namespace {

// ------------------------------------------- the default run, by the fields

struct FieldsCase {
  std::string name;
  bool full;             // a run of complete entries
  std::string records;   // of in.txt
  std::string file;      // what out.bib holds before the run
  std::string listing;   // the key lines after the header echo
  std::string warnings;  // "" when nothing is left out
};

void PrintTo(const FieldsCase& c, std::ostream* os) { *os << c.name; }

// Converts `input` as in.txt appended to out.bib holding `file`, whose keys,
// accession numbers and papers are read as the run reads them.
testing::Conversion convertOnto(const std::string& input, const std::string& file, bool full) {
  KeySet keys;
  AccessionIndex accessions;
  PaperIndex papers;
  EntryKeyScanner keyScanner(keys, &accessions);
  EntryFieldScanner fieldScanner(papers);
  keyScanner.feed(file);
  keyScanner.finish();
  fieldScanner.feed(file);
  fieldScanner.finish();
  InputStream in(input);
  StringSink console;
  StringSink entries;
  StringSink warnings;
  RunSetting setting;
  setting.warnings = Warnings(warnings, "in.txt");
  setting.keysInOutput = &keys;
  setting.accessionsInOutput = &accessions;
  setting.papersInOutput = &papers;
  setting.outputName = "out.bib";
  if (full) setting.profile = &kFullProfile;
  testing::Conversion result;
  result.status = convertExport(in, console, entries, setting);
  result.console = console.text();
  result.entries = entries.text();
  result.warnings = warnings.text();
  return result;
}

// A journal record of `author` with the other fields given as tag lines.
std::string record(const std::string& lines) { return "PT J\nAU SMITH, J\n" + lines + "ER\n\n"; }

const std::string kSmithEntry =
    "@article { smith2001,\n     Journal = {Nature},\n     Year = {2001},\n     Title = {Cells},\n"
    "     Author = {Smith, J},\n     Pages = {1--2},\n     Volume = {5}\n}\n\n";

class FieldsRepeats : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(FieldsRepeats, LeaveOutTheSamePaper) {
  const FieldsCase& c = GetParam();
  const std::string input = testing::exportOf(c.records);
  for (const std::string& form : {input, testing::withCrlf(input)}) {
    const testing::Conversion run = convertOnto(form, c.file, c.full);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console, kEcho + c.listing);
    EXPECT_EQ(run.warnings, c.warnings);
  }
}

const std::string kCells = "TI CELLS\nSO NATURE\nPY 2001\nVL 5\nBP 1\nEP 2\n";

INSTANTIATE_TEST_SUITE_P(
    DefaultRun, FieldsRepeats,
    ::testing::Values(
        FieldsCase{"SameNumberTwice", false,
                   record(kCells + "UT WOS:1\n") + record("TI OTHER\nUT WOS:1\n"), "",
                   "smith2001\n",
                   kWarning +
                       "in.txt: line 14: WOS:1 is already earlier in in.txt as smith2001; "
                       "not written again\n" +
                       kWarning + "1 paper already earlier in in.txt was not written again\n"},
        // Two numbers are two papers, whatever their fields.
        FieldsCase{"OtherNumbersSameFields", false,
                   record(kCells + "UT WOS:1\n") + record(kCells + "UT WOS:2\n"), "",
                   "smith2001a\nsmith2001b\n", ""},
        FieldsCase{"NoNumberSameFields", false,
                   record(kCells) + record("TI  cells \nSO Nature\nPY 2001\nVL 5\nBP 1\nEP 2\n"),
                   "", "smith2001\n",
                   kWarning +
                       "in.txt: line 13: the paper is already earlier in in.txt as smith2001; "
                       "not written again\n" +
                       kWarning + "1 paper already earlier in in.txt was not written again\n"},
        FieldsCase{"NoNumberAfterOneWithANumber", false,
                   record(kCells + "UT WOS:1\n") + record(kCells), "", "smith2001\n",
                   kWarning +
                       "in.txt: line 14: the paper is already earlier in in.txt as smith2001; "
                       "not written again\n" +
                       kWarning + "1 paper already earlier in in.txt was not written again\n"},
        // The record left out for its number stands for the one that wrote it.
        FieldsCase{
            "NoNumberAfterOneLeftOutForItsNumber", false,
            record(kCells + "UT WOS:1\n") + record("TI OTHER\nUT WOS:1\n") + record("TI OTHER\n"),
            "", "smith2001\n",
            kWarning +
                "in.txt: line 14: WOS:1 is already earlier in in.txt as smith2001; "
                "not written again\n" +
                kWarning +
                "in.txt: line 20: the paper is already earlier in in.txt as "
                "smith2001; not written again\n" +
                kWarning + "2 papers already earlier in in.txt were not written again\n"},
        FieldsCase{"OtherIssueIsAnotherPaper", false, record(kCells) + record(kCells + "IS 2\n"),
                   "", "smith2001a\nsmith2001b\n", ""},
        // Records without a title are never taken for one another.
        FieldsCase{"NoTitleNeverLeftOut", false, record("PY 2001\n") + record("PY 2001\n"), "",
                   "smith2001a\nsmith2001b\n", ""},
        // The file: an entry of another tool, fields in any case, values in
        // braces, quotes or bare, joined with '#'.
        FieldsCase{"EntryOfAnotherTool", false, record(kCells + "UT WOS:9\n"),
                   "@Article{mine,\n  AUTHOR = \"Smith, J\", title = {CELLS},\n"
                   "  journal = \"Nat\" # \"ure\", year = 2001, volume = 5, pages = {1--2}}\n",
                   "",
                   inOutput(0, "WOS:9", "mine") + kWarning +
                       "1 paper already in out.bib was not written again\n"},
        FieldsCase{"EntryWithALibraryIsComparedByItsNumber", false, record(kCells + "UT WOS:9\n"),
                   "@article{full, author = {Smith, J}, title = {Cells}, journal = {Nature},\n"
                   "  year = {2001}, volume = {5}, pages = {1--2}, library = {WOS:8}}\n",
                   "smith2001\n", ""},
        FieldsCase{"NumberInTheFile", false, record(kCells + "UT WOS:8\n"),
                   "@article{full, title = {Other}, library = {WOS:8}}\n", "",
                   inOutput(0, "WOS:8", "full") + kWarning +
                       "1 paper already in out.bib was not written again\n"},
        FieldsCase{"EntryOfAnEarlierDefaultRun", false, record(kCells), kSmithEntry, "",
                   inOutput(0, "the paper", "smith2001") + kWarning +
                       "1 paper already in out.bib was not written again\n"}),
    [](const auto& info) { return info.param.name; });

// --full leaves out a record whose default-run entry the file holds, and
// says how to get complete entries of it.
INSTANTIATE_TEST_SUITE_P(
    FullRun, FieldsRepeats,
    ::testing::Values(
        FieldsCase{"DefaultEntryInTheFile", true, record(kCells + "UT WOS:1\n"), kSmithEntry, "",
                   inOutput(0, "WOS:1", "smith2001") + kWarning +
                       "1 paper already in out.bib was not written again (the file holds entries "
                       "written without --full; to have complete entries of them, write to a new "
                       "file)\n"},
        // Within the run only the numbers count.
        FieldsCase{"NoNumberSameFieldsInTheRun", true, record(kCells) + record(kCells), "",
                   "smith2001a\nsmith2001b\n", ""},
        // A book has no default-run entry.
        FieldsCase{
            "BookIsNotTakenForADefaultEntry", true, "PT B\nAU SMITH, J\n" + kCells + "ER\n\n",
            kSmithEntry, "smith2001a\n",
            kWarning + "key smith2001 is already in out.bib; the new entry is smith2001a\n"}),
    [](const auto& info) { return info.param.name; });

// The default run after --full, and --full after the default run, of one
// export: the second writes nothing; so does a second --ascii run.
TEST(RepeatedPapersAppended, DefaultAndFullRunsInEitherOrder) {
  for (const bool fullFirst : {false, true}) {
    SCOPED_TRACE(fullFirst ? "--full first" : "default first");
    testing::TempDir dir;
    // A name outside ASCII is compared as the entry writer writes it.
    testing::writeFile(
        dir / "export.txt",
        testing::exportOf(record(kCells + "UT WOS:1\n") + record("TI Two\nPY 2001\nUT WOS:2\n") +
                          "PT J\nAU M\xC3\x9CLLER, J\nTI Drei\nPY 2001\nUT WOS:3\nER\n\n"));
    const std::vector<std::string> full = {"--full", "export.txt", "refs.bib"};
    const std::vector<std::string> plain = {"export.txt", "refs.bib"};
    ASSERT_EQ(testing::runRefloom(fullFirst ? full : plain, dir.path()).status, 0);
    const std::string once = testing::readFile(dir / "refs.bib");
    const testing::ProcessResult second = testing::runRefloom(fullFirst ? plain : full, dir.path());
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(testing::readFile(dir / "refs.bib"), once);
    EXPECT_TRUE(second.err.ends_with("refloom: no entry written to refs.bib\n")) << second.err;
    EXPECT_NE(second.err.find("3 papers already in refs.bib were not written again"),
              std::string::npos)
        << second.err;
  }
  testing::TempDir dir;
  testing::writeFile(
      dir / "export.txt",
      testing::exportOf("PT J\nAU M\xC3\x9CLLER, J\nTI Drei \xE2\x80\x94 3\nPY 2001\nER\n\n"));
  for (int run = 0; run < 2; ++run) {
    const testing::ProcessResult ascii =
        testing::runRefloom({"--ascii", "export.txt", "refs.bib"}, dir.path());
    EXPECT_EQ(ascii.status, 0);
    EXPECT_TRUE(ascii.err.ends_with(run == 0 ? "refloom: 1 entry written to refs.bib\n"
                                             : "refloom: no entry written to refs.bib\n"))
        << ascii.err;
  }
}

}  // namespace
}  // namespace refloom
