// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Several exports in one run (-o FILE), the refusals and usage errors of the
// command line that go with it, and the line that ends every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace refloom {
namespace {

namespace fs = std::filesystem;

// Runs the refloom program as a separate process and compares its exit status, standard output,
// standard error and the resulting all.bib with exact expected text. Small builders make the input
// exports and the BibTeX entries expected from them, and a table of cases combines these with
// command-line arguments. One parameterized test body plays each case in its own temporary
// directory: it writes the files, notes all.bib, runs the program, then compares. A separate test
// at the end covers an output named "-" and a run given no input.
const std::string kHeader = "FN ISI Export Format\nVR 1.0\n";
// Standard output carries this once for each export read, so a run over two inputs that are both
// accepted expects it twice.
const std::string kEcho = "FN ISI Export Format\nVR 1.0\n\n";
const std::string kWarning = "refloom: warning: ";

// A journal record by Smith of 2001 titled `title`; `ut` when not empty.
std::string smith(const std::string& title, const std::string& ut = "") {
  // With an empty `ut` the UT line is left out altogether rather than written without a value. The
  // author and year are fixed, so two of these records compete for the key smith2001 and need
  // suffixes, unless they are the same paper.
  return "PT J\nAU SMITH, J\nTI " + title + "\nPY 2001\n" + (ut.empty() ? "" : "UT " + ut + "\n") +
         "ER\n\n";
}
std::string exportOf(const std::string& records) { return kHeader + records + "EF\n"; }
std::string entry(const std::string& key, const std::string& title) {
  // Compared byte for byte, so field order, indentation and the closing blank line all count. The
  // author SMITH, J of the export is expected here as Smith, J.
  return "@article { " + key + ",\n     Year = {2001},\n     Title = {" + title +
         "},\n     Author = {Smith, J}\n}\n\n";
}

struct File {
  std::string name;
  std::string bytes;
};

struct RunCase {
  // Also becomes the last part of the test's name, so it must be unique in the table and made of
  // characters GoogleTest accepts there, such as letters and digits.
  std::string name;
  // Put in place before the run; an all.bib among them plays the output left from earlier.
  std::vector<File> files;
  std::vector<std::string> args;
  // 0 when the run completes, even with warnings or no entry written; 1 when a file is refused or
  // cannot be opened; 2 for a usage error.
  int status;
  std::string out;
  std::string err;
  // "as before" asks for the contents found just before the run. Both marks share this string with
  // real contents, so a case cannot expect a file holding exactly one of them.
  std::string written;  // all.bib after the run; "-" for no such file
};

// GoogleTest finds this by argument type and shows the case name in its messages instead of a dump
// of the struct.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class SeveralInputs : public ::testing::TestWithParam<RunCase> {};

TEST_P(SeveralInputs, RunAsOne) {
  const RunCase& c = GetParam();
  testing::TempDir dir;
  for (const File& file : c.files) testing::writeFile(dir / file.name, file.bytes);
  // Has to be read before the program starts, or a changed file would be compared with itself.
  const std::string before = fs::exists(dir / "all.bib") ? testing::readFile(dir / "all.bib") : "-";
  // The arguments are bare file names, so the run is given the directory that holds the files.
  const testing::ProcessResult run = testing::runRefloom(c.args, dir.path());
  // These checks do not stop the test, so one failing run shows every part that differs.
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
  const std::string after = fs::exists(dir / "all.bib") ? testing::readFile(dir / "all.bib") : "-";
  // In RefusedInputRefusesTheRun, `before` is "% mine\n" and the file must still hold that. Where
  // a case gives text instead, as in KeysAreUniqueOverTheInputs, both entries must be there in
  // input order.
  EXPECT_EQ(after, c.written == "as before" ? before : c.written);
}

// Built at program start from kHeader through exportOf. Constants in one source file are
// initialized in order of definition, so kHeader must stay above this.
const File kA{"a.txt", exportOf(smith("First"))};
// The first record has no author, so it gives a warning and no entry, yet its key 2001 still
// appears in the listing between smith2001a and smith2001b.
const File kB{"b.txt", exportOf("PT J\nPY 2001\nER\n\n" + smith("Second"))};
// The book record is listed as "a", not under its author BOOK; likewise two such records by A, B
// and C, D are listed as "a" and "b".
const File kBook{"book.txt", exportOf("PT B\nAU BOOK, A\nTI A book\nER\n\n" + smith("Third"))};
const File kNotes{"notes.txt", "just some notes\n"};
// Holds no export, so a run that goes ahead could replace it; cases that refuse the run use it to
// show that it was left alone.
const File kEarlier{"all.bib", "% mine\n"};
const std::string kRefusedNotes =
    "refloom: notes.txt: not an ISI export (no FN header and no PT record)\n";

// The function at the end names each test after its case, giving for example
// Runs/SeveralInputs.RunAsOne/NameGivenTwice.
INSTANTIATE_TEST_SUITE_P(
    Runs, SeveralInputs,
    ::testing::Values(
        // One listing, keys unique over both inputs with suffixes given as
        // in one export; each warning names its input and its own line.
        RunCase{"KeysAreUniqueOverTheInputs",
                {kA, kB},
                {"-o", "all.bib", "a.txt", "b.txt"},
                0,
                kEcho + kEcho + "smith2001a\n2001\nsmith2001b\n",
                kWarning + "b.txt: line 3: journal record without an author (AU) is not written\n" +
                    "refloom: 2 entries written to all.bib\n",
                entry("smith2001a", "First") + entry("smith2001b", "Second")},
        RunCase{"OutputNamedAnyWay",
                {kA, kB},
                {"a.txt", "--output=all.bib", "-q", "b.txt"},
                0,
                kEcho + kEcho + "smith2001a\n2001\nsmith2001b\n",
                "",
                entry("smith2001a", "First") + entry("smith2001b", "Second")},
        // The non-journal messages come in input order, before the listing.
        RunCase{"NonJournalMessagesInInputOrder",
                {kBook, kA},
                {"--output", "all.bib", "book.txt", "a.txt"},
                0,
                kEcho + "I don't work with non-Journal entries yet\n   B\n" + kEcho +
                    "a\nsmith2001a\nsmith2001b\n",
                "refloom: 2 entries written to all.bib; 1 record that is not a journal article "
                "was left out (--full converts it)\n",
                entry("smith2001a", "Third") + entry("smith2001b", "First")},
        // A name given twice is read twice; its papers are then left out.
        RunCase{"NameGivenTwice",
                {kA},
                {"-o", "all.bib", "a.txt", "a.txt"},
                0,
                kEcho + kEcho + "smith2001\n",
                kWarning +
                    "a.txt: line 3: the paper is already earlier in a.txt as smith2001; not "
                    "written again\n" +
                    kWarning + "1 paper already earlier in the inputs was not written again\n" +
                    "refloom: 1 entry written to all.bib\n",
                entry("smith2001", "First")},
        // Any input refused refuses the run before anything is printed.
        RunCase{"RefusedInputRefusesTheRun",
                {kA, kNotes, kEarlier},
                {"-o", "all.bib", "a.txt", "notes.txt"},
                1,
                "",
                kRefusedNotes,
                "as before"},
        RunCase{"MissingInputRefusesTheRun",
                {kA},
                {"-o", "all.bib", "a.txt", "absent.txt"},
                1,
                "",
                "refloom: cannot open absent.txt: No such file or directory\n",
                "-"},
        // The output that is an input is refused for any of the inputs.
        RunCase{"OutputThatIsAnInput",
                {kA, {"all.bib", kA.bytes}},
                {"-o", "all.bib", "a.txt", "all.bib"},
                1,
                "",
                "refloom: cannot write all.bib: it is the input file\n",
                "as before"},
        RunCase{"ExportAsOutputWithO",
                {kA, {"all.bib", kB.bytes}},
                {"-o", "all.bib", "a.txt"},
                1,
                "",
                "refloom: cannot write all.bib: it is an export, not a BibTeX file\n",
                "as before"},
        // Without -o, three names are refused, whatever they are.
        RunCase{"ThreeNamesWithoutO",
                {kA, kB, kEarlier},
                {"a.txt", "b.txt", "all.bib"},
                2,
                "",
                "refloom: 3 file names: to convert several exports into one file, name it with -o "
                "(see refloom --help)\n",
                "as before"},
        RunCase{"OutputNamedTwice",
                {kA, kEarlier},
                {"-o", "all.bib", "a.txt", "-o", "all.bib"},
                2,
                "",
                "refloom: -o given twice (see refloom --help)\n",
                "as before"},
        RunCase{"OptionWithoutItsName",
                {kA, kEarlier},
                {"a.txt", "--output"},
                2,
                "",
                "refloom: --output needs a file name (see refloom --help)\n",
                "as before"},
        RunCase{"EmptyNameAfterTheEqualsSign",
                {kA, kEarlier},
                {"--output=", "a.txt"},
                2,
                "",
                "refloom: --output needs a file name (see refloom --help)\n",
                "as before"},
        // The line that ends a run that writes nothing.
        RunCase{"NoEntryWritten",
                {{"b.txt", exportOf("PT J\nPY 2001\nER\n\n")}},
                {"-o", "all.bib", "b.txt"},
                0,
                kEcho + "2001\n",
                kWarning + "b.txt: line 3: journal record without an author (AU) is not written\n" +
                    "refloom: no entry written to all.bib\n",
                "-"},
        RunCase{"RecordsNotJournalArticles",
                {{"books.txt", exportOf("PT B\nAU A, B\nER\n\nPT S\nAU C, D\nER\n\n")}},
                {"-o", "all.bib", "books.txt"},
                0,
                kEcho + "I don't work with non-Journal entries yet\n   B\n" +
                    "I don't work with non-Journal entries yet\n   S\na\nb\n",
                "refloom: no entry written to all.bib; 2 records that are not journal articles "
                "were left out (--full converts them)\n",
                "-"},
        RunCase{"FullRunsLeaveNoRecordOut",
                {{"books.txt", exportOf("PT B\nAU A, B\nTI T\nPY 2001\nER\n\n")}},
                {"-f", "-o", "all.bib", "books.txt"},
                0,
                kEcho + "a2001\n",
                "refloom: 1 entry written to all.bib\n",
                "@book { a2001,\n     author = {A, B.},\n     title = {T},\n     year = "
                "{2001}\n}\n\n"}),
    [](const auto& info) { return info.param.name; });

// -o - writes to a file named "-", and -o without an input gives the usage
// text.
TEST(SeveralInputsCommandLine, DashIsAFileAndNoInputIsUsage) {
  testing::TempDir dir;
  testing::writeFile(dir / "a.txt", kA.bytes);
  const testing::ProcessResult dash = testing::runRefloom({"-o", "-", "a.txt"}, dir.path());
  EXPECT_EQ(dash.status, 0);
  // The closing line goes to standard error and repeats the output name as it was given.
  EXPECT_EQ(dash.err, "refloom: 1 entry written to -\n");
  // A single paper keeps the plain key smith2001; the suffix appears only when keys collide.
  EXPECT_EQ(testing::readFile(dir / "-"), entry("smith2001", "First"));

  // The run before wrote to "-", so the directory still has no all.bib and the last check speaks
  // for this run alone.
  const testing::ProcessResult usage = testing::runRefloom({"-o", "all.bib"}, dir.path());
  EXPECT_EQ(usage.status, 2);
  // Unlike the usage errors in the table, which leave standard output empty, this text is expected
  // there. Only a fragment is sought, so the rest of the text can change freely.
  EXPECT_TRUE(usage.out.find(" use : refloom") != std::string::npos) << usage.out;
  EXPECT_FALSE(fs::exists(dir / "all.bib"));
}

}  // namespace
}  // namespace refloom
