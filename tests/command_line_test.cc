// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The refloom command as a user runs it: arguments, exit status and files.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/version.h"
#include "test_support.h"

namespace refloom {
namespace {

using namespace std::string_literals;

// The version comes from the build; the text around it is fixed.
const std::string kUsage =
    "\n"
    "------------refloom version " +
    std::string(kVersion) +
    "-------------\n"
    "\n"
    " use : refloom <inputfile> [outputfile]\n"
    "\n"
    "   If the output file is not specified then \n"
    "      output file will be <inputfile>.bib\n"
    "\n"
    "   Data will be appended to the end of the output\n"
    "      file if it already exists.  \n"
    "\n";

// Reads one file of the shared sample: the export, the listing it should print, or the entries it
// should write.
std::string sampleCase(const char* file) {
  return testing::readFile(std::string(REFLOOM_CASES_DIR) + "/complete-run/" + file);
}

// Each test runs in a temporary directory of its own, so relative file names and output files land
// there. Usage goes to standard output even though the status reports an error.
TEST(CommandLine, NoArgumentPrintsUsageWithStatusTwo) {
  testing::TempDir dir;
  const testing::ProcessResult run = testing::runRefloom({}, dir.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, kUsage);
  EXPECT_EQ(run.err, "");
}

TEST(CommandLine, HelpAndVersionOptions) {
  testing::TempDir dir;
  for (const char* help : {"--help", "-h"}) {
    const testing::ProcessResult run = testing::runRefloom({help}, dir.path());
    EXPECT_EQ(run.status, 0) << help;
    EXPECT_TRUE(run.out.starts_with(kUsage)) << help;
    for (const char* option : {"--help", "--version", "--quiet", "--max-authors N", "--"}) {
      EXPECT_NE(run.out.find(option, kUsage.size()), std::string::npos) << option;
    }
  }
  for (const char* version : {"--version", "-V"}) {
    const testing::ProcessResult run = testing::runRefloom({version}, dir.path());
    EXPECT_EQ(run.status, 0) << version;
    EXPECT_EQ(run.out, "refloom " + std::string(kVersion) + "\n") << version;
  }
}

// --ascii writes every character of every value as a LaTeX command, in both
// runs; a character without one is kept and named once. Complete entries
// keep the characters of doi and library, with or without it.
TEST(CommandLine, AsciiWritesLatexCommandsAndNamesCharactersWithout) {
  testing::TempDir dir;
  testing::writeFile(
      dir / "e.txt",
      testing::exportOf("PT J\nAU \xC3\x96ncel, \xC3\x96O\nAF \xC3\x96ncel, \xC3\x96zg\xC3\xBCr\n"
                        "TI \xE2\x88\x9A\xE4\xB8\xAD \xC3\xA9 \xE4\xB8\xAD\nSO J\nPY 2020\n"
                        "DI 10.1/\xC3\xA9\nUT WOS:\xC3\xA9\nER\n"));
  const std::string warning =
      "refloom: warning: e.txt: U+4E2D has no LaTeX command; written as it is\n";
  const testing::ProcessResult plain =
      testing::runRefloom({"--ascii", "e.txt", "a.bib"}, dir.path());
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.err, warning + "refloom: 1 entry written to a.bib\n");
  const std::string a = testing::readFile(dir / "a.bib");
  EXPECT_NE(a.find("Title = {{\\ensuremath{\\surd}}\xE4\xB8\xAD {\\'e} \xE4\xB8\xAD}"),
            std::string::npos)
      << a;
  EXPECT_NE(a.find("Author = {{\\\"O}ncel, {\\\"O}O}"), std::string::npos) << a;

  const testing::ProcessResult full =
      testing::runRefloom({"--full", "--ascii", "e.txt", "f.bib"}, dir.path());
  EXPECT_EQ(full.status, 0);
  EXPECT_EQ(full.err, warning + "refloom: 1 entry written to f.bib\n");
  const std::string f = testing::readFile(dir / "f.bib");
  EXPECT_NE(f.find("author = {{\\\"O}ncel, {\\\"O}zg{\\\"u}r}"), std::string::npos) << f;
  EXPECT_NE(f.find("doi = {10.1/\xC3\xA9}"), std::string::npos) << f;
  EXPECT_NE(f.find("library = {WOS:\xC3\xA9}"), std::string::npos) << f;

  // Without --ascii, complete entries write only what pdflatex cannot
  // typeset; the name keeps its letters, each in its group.
  const testing::ProcessResult typeset =
      testing::runRefloom({"--full", "e.txt", "t.bib"}, dir.path());
  EXPECT_EQ(typeset.err, warning + "refloom: 1 entry written to t.bib\n");
  const std::string t = testing::readFile(dir / "t.bib");
  EXPECT_NE(t.find("title = {{\\ensuremath{\\surd}}\xE4\xB8\xAD \xC3\xA9 \xE4\xB8\xAD}"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("author = {{\\relax{}\xC3\x96}ncel, {\\relax{}\xC3\x96}zg{\\relax{}\xC3\xBC}r}"),
            std::string::npos)
      << t;
}

TEST(CommandLine, CompleteRunWritesInputNameDotBib) {
  testing::TempDir dir;
  testing::writeFile(dir / "export.txt", sampleCase("input.txt"));
  const testing::ProcessResult run = testing::runRefloom({"export.txt"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sampleCase("stdout"));
  EXPECT_EQ(run.err,
            "refloom: 2 entries written to export.txt.bib; 1 record that is not a journal "
            "article was left out (--full converts it)\n");
  EXPECT_EQ(testing::readFile(dir / "export.txt.bib"), sampleCase("out.bib"));
}

// Without -o, one name is the input, two are the input and the output, and
// three or more are refused with nothing touched.
TEST(CommandLine, SecondArgumentNamesTheOutputAndAThirdIsRefused) {
  testing::TempDir dir;
  testing::writeFile(dir / "export.txt", sampleCase("input.txt"));
  EXPECT_EQ(testing::runRefloom({"export.txt", "mine.bib"}, dir.path()).status, 0);
  EXPECT_EQ(testing::readFile(dir / "mine.bib"), sampleCase("out.bib"));
  EXPECT_FALSE(std::filesystem::exists(dir / "export.txt.bib"));

  for (const std::vector<std::string>& names :
       {std::vector<std::string>{"export.txt", "mine.bib", "extra"},
        std::vector<std::string>{"export.txt", "export.txt", "export.txt", "mine.bib"}}) {
    const testing::ProcessResult run = testing::runRefloom(names, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "refloom: " + std::to_string(names.size()) +
                           " file names: to convert several exports into one file, name it "
                           "with -o (see refloom --help)\n");
  }
  EXPECT_EQ(testing::readFile(dir / "mine.bib"), sampleCase("out.bib"));
  EXPECT_FALSE(std::filesystem::exists(dir / "export.txt.bib"));
  EXPECT_FALSE(std::filesystem::exists(dir / "extra"));
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// An export of other papers whose keys are those of the first appended
// after it (the issues differ): its entries move to the next free letters
// and each change is reported.
TEST(CommandLine, AppendedEntriesNeverRepeatAKeyOfTheFile) {
  testing::TempDir dir;
  testing::writeFile(dir / "export.txt", sampleCase("input.txt"));
  testing::writeFile(dir / "other.txt",
                     replaced(replaced(sampleCase("input.txt"), "IS 5", "IS 6"), "IS 1", "IS 2"));
  testing::writeFile(dir / "refs.bib", "% my own entries\n");
  ASSERT_EQ(testing::runRefloom({"export.txt", "refs.bib"}, dir.path()).status, 0);
  const testing::ProcessResult again = testing::runRefloom({"other.txt", "refs.bib"}, dir.path());
  ASSERT_EQ(again.status, 0);
  const std::string moved =
      replaced(replaced(replaced(replaced(sampleCase("out.bib"), "Issue = {5}", "Issue = {6}"),
                                 "Issue = {1}", "Issue = {2}"),
                        "smith2003a", "smith2003c"),
               "smith2003b", "smith2003d");
  EXPECT_EQ(testing::readFile(dir / "refs.bib"),
            "% my own entries\n" + sampleCase("out.bib") + moved);
  EXPECT_EQ(again.out, replaced(replaced(sampleCase("stdout"), "smith2003a", "smith2003c"),
                                "smith2003b", "smith2003d"));
  EXPECT_EQ(again.err,
            "refloom: warning: key smith2003a is already in refs.bib; the new entry is smith2003c\n"
            "refloom: warning: key smith2003b is already in refs.bib; the new entry is smith2003d\n"
            "refloom: 2 entries written to refs.bib; 1 record that is not a journal article was "
            "left out (--full converts it)\n");

  testing::writeFile(dir / "third.txt", replaced(sampleCase("input.txt"), "VL 9", "VL 8"));
  const testing::ProcessResult quiet =
      testing::runRefloom({"-q", "third.txt", "refs.bib"}, dir.path());
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_NE(testing::readFile(dir / "refs.bib").find("@article { smith2003f,"), std::string::npos);
}

// A file whose last line has no newline gets one before the first entry,
// so that the entry opens a line of its own (behind "% note" BibTeX and
// biber would read it as part of the comment); a file that ends in a
// newline, an empty one and a run that writes nothing get none. A key
// that biber reads only up to its apostrophe or control byte counts as
// taken in that form too.
TEST(CommandLine, AppendedEntriesBeginALineAndAvoidTheKeysBiberReads) {
  const std::string record = "PT J\nAU SMITH, J\nPY 2003\nER\n\n";
  const std::string entry =
      "@article { smith2003,\n     Year = {2003},\n     Author = {Smith, J}\n}\n\n";
  struct AppendCase {
    const char* name;
    std::string before;
    std::string records;
    std::string appended;
  };
  const AppendCase cases[] = {
      {"comment without a newline", "% note", record, "\n" + entry},
      {"entry without a newline", "@misc{other,}", record, "\n" + entry},
      {"carriage return last", "% note\r", record, "\n" + entry},
      {"newline last", "% note\n", record, entry},
      {"empty file", "", record, entry},
      {"nothing written", "% note", "", ""},
      {"apostrophe in a key", "@misc{smith2003'x,}\n", record,
       replaced(entry, "smith2003,", "smith2003a,")},
      {"control byte in a key", "@misc{Smith2003\x01,}\n", record,
       replaced(entry, "smith2003,", "smith2003a,")},
      {"NUL in a key", "@misc{smith2003\0x,}\n"s, record,
       replaced(entry, "smith2003,", "smith2003a,")},
      {"DEL in a key", "@misc{smith2003\x7f}", record,
       "\n" + replaced(entry, "smith2003,", "smith2003a,")},
  };
  for (const AppendCase& c : cases) {
    testing::TempDir dir;
    testing::writeFile(dir / "export.txt", testing::exportOf(c.records));
    testing::writeFile(dir / "refs.bib", c.before);
    const testing::ProcessResult run =
        testing::runRefloom({"-q", "export.txt", "refs.bib"}, dir.path());
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(testing::readFile(dir / "refs.bib"), c.before + c.appended) << c.name;
  }
}

// Options count wherever they stand, up to "--".
TEST(CommandLine, OptionsAfterTheFileNamesAndAfterTheEndOfOptions) {
  testing::TempDir dir;
  testing::writeFile(dir / "export.txt", sampleCase("input.txt"));
  testing::writeFile(dir / "-q", sampleCase("input.txt"));
  const testing::ProcessResult late =
      testing::runRefloom({"export.txt", "mine.bib", "-V"}, dir.path());
  EXPECT_EQ(late.status, 0);
  EXPECT_EQ(late.out, std::string("refloom ") + kVersion + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "mine.bib"));

  const testing::ProcessResult ended = testing::runRefloom({"--", "-q"}, dir.path());
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.out, sampleCase("stdout"));
  EXPECT_EQ(testing::readFile(dir / "-q.bib"), sampleCase("out.bib"));

  const testing::ProcessResult onlyOptions = testing::runRefloom({"-q"}, dir.path());
  EXPECT_EQ(onlyOptions.status, 2);
  EXPECT_EQ(onlyOptions.out, kUsage);
}

// The converted text that goes to standard output is not mixed with the
// listing, which then goes to standard error.
TEST(CommandLine, EntriesOnStandardOutputArriveWhole) {
  testing::TempDir dir;
  testing::writeFile(dir / "export.txt", sampleCase("input.txt"));
  const testing::ProcessResult run = testing::runRefloom({"export.txt", "/dev/stdout"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sampleCase("out.bib"));
  // The summary is still the last line.
  EXPECT_EQ(run.err, sampleCase("stdout") +
                         "refloom: 2 entries written to /dev/stdout; 1 record that is not a "
                         "journal article was left out (--full converts it)\n");
}

// A first line without the header is warned about (standard output holds
// only the key listing), and a record after it is still converted; without
// a record the file is no export at all.
TEST(CommandLine, WrongHeaderBeforeARecordIsWarnedAboutAndConverted) {
  testing::TempDir dir;
  testing::writeFile(dir / "notes.txt", "just some notes\nPT J\nAU SMITH, J\nPY 2001\nER\n");
  const testing::ProcessResult run = testing::runRefloom({"notes.txt"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "smith2001\n");
  EXPECT_TRUE(run.err.starts_with(
      "refloom: warning: notes.txt: line 1: no FN header line; read as an export\n"
      "refloom: warning: notes.txt: line 1: skipped, not inside a record\n"))
      << run.err;
  EXPECT_EQ(testing::readFile(dir / "notes.txt.bib"),
            "@article { smith2001,\n     Year = {2001},\n     Author = {Smith, J}\n}\n\n");
  const testing::ProcessResult quiet =
      testing::runRefloom({"-q", "notes.txt", "quiet.bib"}, dir.path());
  EXPECT_EQ(quiet.out, "smith2001\n");
  EXPECT_EQ(quiet.err, "");

  testing::writeFile(dir / "plain.txt", "just some notes\n");
  const testing::ProcessResult refused = testing::runRefloom({"plain.txt"}, dir.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "refloom: plain.txt: not an ISI export (no FN header and no PT record)\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "plain.txt.bib"));
}

TEST(CommandLine, LongFileNamesAreUsedWhole) {
  testing::TempDir dir;
  // The input name has 204 bytes and the output name 208, which stays below the usual limit of 255
  // bytes for a file name.
  const std::string name = std::string(200, 'n') + ".txt";
  testing::writeFile(dir / name, sampleCase("input.txt"));
  EXPECT_EQ(testing::runRefloom({name}, dir.path()).status, 0);
  EXPECT_EQ(testing::readFile(dir / (name + ".bib")), sampleCase("out.bib"));
}

}  // namespace
}  // namespace refloom
