// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// An export read in parts, one after the other or side by side on several
// threads, gives byte for byte what one reader of the whole export gives:
// entries, listing, warnings and their line numbers, and the failures.
#include "convert/export_parts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "sys/platform.h"
#include "test_support.h"

namespace refloom {
namespace {

namespace fs = std::filesystem;
using std::string_literals::operator""s;

// How a run cuts its inputs: the threads and the bytes of a part.
struct Cutting {
  std::size_t jobs;
  std::uint64_t partBytes;
};

// One read and parts of every size down to a byte, in turn and side by
// side, with more threads than parts too.
constexpr Cutting kCuttings[] = {{1, 1}, {1, 97}, {2, 1},    {2, 64},
                                 {3, 5}, {8, 40}, {16, 700}, {4, 4096}};

struct Result {
  testing::Conversion conversion;
  InputStream::Overrun overrun;
};

// Converts `input` (held in memory, or read from the file `file` when one
// is named) as `profile` makes entries, cut as `cutting` says.
Result convertCut(std::string_view input, const Profile& profile, Cutting cutting,
                  std::size_t longestLine = kLongestLine, const fs::path& file = {}) {
  int fd = -1;
  if (!file.empty()) {
    EXPECT_EQ(platform::openForReading(file.string().c_str(), fd), 0);
  }
  const platform::Descriptor descriptor(fd);
  const std::unique_ptr<InputStream> in =
      file.empty() ? std::make_unique<InputStream>(input, longestLine)
                   : std::make_unique<InputStream>(fd, std::size_t{1} << 12, longestLine);
  StringSink console;
  StringSink entries;
  StringSink warnings;
  RunSetting setting;
  setting.warnings = Warnings(warnings, "in.txt");
  setting.outputName = "out.bib";
  setting.profile = &profile;
  setting.jobs = cutting.jobs;
  setting.partBytes = cutting.partBytes;
  // Parts read side by side put their entries aside in the run's scratch
  // file, and the run takes them from there.
  const std::string beside = ::testing::TempDir() + "out.bib";
  setting.putAsideNear = beside.c_str();
  Result result;
  result.conversion.status = convertExport(*in, console, entries, setting);
  result.conversion.console = console.text();
  result.conversion.entries = entries.text();
  result.conversion.warnings = warnings.text();
  result.overrun = in->overrun();
  return result;
}

// Every cutting of `input` gives what the whole read gives, in both runs.
void expectSameWhateverTheCutting(std::string_view input, const std::vector<Cutting>& cuttings,
                                  std::size_t longestLine = kLongestLine) {
  for (const Profile* profile : {&kDefaultProfile, &kFullProfile}) {
    const Result whole = convertCut(input, *profile, {1, 0}, longestLine);
    for (const Cutting& cutting : cuttings) {
      SCOPED_TRACE("jobs " + std::to_string(cutting.jobs) + ", parts of " +
                   std::to_string(cutting.partBytes) + " bytes" +
                   (profile == &kFullProfile ? ", --full" : ""));
      const Result cut = convertCut(input, *profile, cutting, longestLine);
      ASSERT_EQ(cut.conversion.status, whole.conversion.status);
      EXPECT_TRUE(cut.conversion.entries == whole.conversion.entries);
      EXPECT_EQ(cut.conversion.console, whole.conversion.console);
      EXPECT_EQ(cut.conversion.warnings, whole.conversion.warnings);
      EXPECT_EQ(cut.overrun.what, whole.overrun.what);
      EXPECT_EQ(cut.overrun.line, whole.overrun.line);
    }
  }
}

// Records whose starts, ends and odd lines fall on every side of a cut.
const std::vector<std::string>& oddExports() {
  static const std::vector<std::string> exports = [] {
    const std::string h = testing::header();
    std::vector<std::string> texts = {
        // Lines outside records, a record without ER, a glued start, one
        // glued after ER, and a PT line right after a line ending "PT J".
        h + "stray line\nPT J\nAU SMITH, J\nPY 2001\nTI ONE\nPT J\nAU SMITH, J\nPY 2001\n"
            "TI TWO\nER\nloose text PT J\nAU JONES, K\nPY 2002\nTI THREE\nER\nERPT J\n"
            "AU JONES, K\nPY 2002\nTI FOUR\nER\nnotes PT J\nPT J\nAU LEE, A\nPY 1999\nER\nEF\n",
        // Records of other types, one without an author, repeated UTs, and
        // papers without UTs met twice.
        h + "PT B\nAU BOOK, A\nTI A BOOK\nPY 2000\nER\n\nPT J\nTI NO AUTHOR\nPY 2000\nER\n\n"
            "PT J\nAU SAME, A\nTI SAME\nSO J\nPY 2003\nUT WOS:1\nER\n\nPT J\nAU SAME, A\n"
            "TI SAME\nSO J\nPY 2003\nUT WOS:1\nER\n\nPT J\nAU FIELDS, B\nTI BY FIELDS\nSO K\n"
            "PY 2004\nVL 3\nER\n\nPT J\nAU FIELDS, B\nTI BY FIELDS\nSO K\nPY 2004\nVL 3\nER\n\n"
            "PT S\nAU SERIES, C\nTI IN A SERIES\nPY 2005\nER\n\nEF\n",
        // CR LF line ends, NUL and high bytes, a character without a LaTeX
        // command met first in a record left out, a last line without end.
        testing::withCrlf(h + "PT J\nAU M\xc3\xbcller, A\nTI A\x00 B \xe2\x98\x83\nPY 2001\n"s
                              "UT WOS:9\nER\n\nPT J\nAU M\xc3\xbcller, A\nTI A\x00 B \xe2\x98\x83\n"
                              "PY 2001\nUT WOS:9\nER\n\nPT J\nAU KEY, A\nTI \xe2\x98\x83\nPY 2001\n"
                              "ER\n\nEF\nPT J"),
        // A record cut off by the end of input, a NUL in a tag.
        h + "PT J\nA\0U ODD, A\nTI A"s,
        // No header, many records sharing a key, ID lines repeated.
        [] {
          std::string t;
          for (int i = 0; i < 60; ++i) {
            t += "PT J\nAU SHARED, K\nPY 2010\nTI PAPER " + std::to_string(i) +
                 "\nID ONE\nID TWO\n   WRAPPED\nUT WOS:" + std::to_string(i % 41) + "\nER\n\n";
          }
          return t;
        }(),
    };
    return texts;
  }();
  return exports;
}

TEST(ExportParts, GiveWhatOneReadGives) {
  const std::vector<Cutting> cuttings(std::begin(kCuttings), std::end(kCuttings));
  for (const std::string& input : oddExports()) expectSameWhateverTheCutting(input, cuttings);
}

// The exports of crafted values and of the golden cases too.
TEST(ExportParts, GiveWhatOneReadGivesForTheCraftedExports) {
  const std::vector<Cutting> cuttings(std::begin(kCuttings), std::end(kCuttings));
  std::vector<fs::path> files;
  for (const char* folder : {"crafted", "crafted-full"}) {
    for (const auto& file : fs::directory_iterator(fs::path(REFLOOM_FIXTURES_DIR) / folder)) {
      files.push_back(file.path());
    }
  }
  for (const char* folder : {REFLOOM_CASES_DIR, REFLOOM_FULL_CASES_DIR}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (fs::exists(entry.path() / "input.txt")) files.push_back(entry.path() / "input.txt");
    }
  }
  ASSERT_GT(files.size(), 5u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    expectSameWhateverTheCutting(testing::readFile(file), cuttings);
  }
}

// A line or record too long in a later part fails the run as one read
// does, with the same line number.
TEST(ExportParts, FailAtTheLineOneReadFailsAt) {
  std::string input = testing::header();
  for (int i = 0; i < 40; ++i) input += "PT J\nAU A, B\nPY 2001\nTI T\nER\n\n";
  std::string longLine = input + "PT J\nAU " + std::string(300, 'X') + "\nER\n\n" + input;
  std::string longRecord = input + "PT J\nAU A, B\n";
  for (int i = 0; i < 20; ++i) longRecord += "AB SOME TEXT\n";
  longRecord += "ER\n\n" + input;
  for (const std::string& text : {longLine, longRecord}) {
    expectSameWhateverTheCutting(text, {{1, 64}, {2, 64}, {8, 128}, {3, 1}}, 200);
    EXPECT_NE(convertCut(text, kDefaultProfile, {8, 64}, 200).overrun.line, 0u);
  }
}

// The real exports, read from files by offset on several threads.
TEST(ExportParts, GiveWhatOneReadGivesForRealExportsReadFromFiles) {
  const std::vector<fs::path> files = testing::realExportFiles();
  if (files.empty()) GTEST_SKIP() << "no real exports at " << REFLOOM_REAL_DATA_DIR;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string bytes = testing::readFile(file);
    for (const Profile* profile : {&kDefaultProfile, &kFullProfile}) {
      const Result whole = convertCut(bytes, *profile, {1, 0});
      for (const Cutting cutting : {Cutting{4, 20000}, Cutting{8, 3000}, Cutting{2, 100000}}) {
        const Result cut = convertCut(bytes, *profile, cutting, kLongestLine, file);
        EXPECT_EQ(cut.conversion.status, whole.conversion.status);
        EXPECT_TRUE(cut.conversion.entries == whole.conversion.entries) << cutting.jobs;
        EXPECT_TRUE(cut.conversion.console == whole.conversion.console) << cutting.jobs;
        EXPECT_TRUE(cut.conversion.warnings == whole.conversion.warnings) << cutting.jobs;
      }
    }
  }
}

// Parts begin at lines beginning with "PT" that end with a newline, and
// nowhere else.
TEST(ExportParts, BeginAtRecordStartLines) {
  const std::string text = "FN X\nPT J\nAU A\nER\nxPT J\nPTX\nAU B\n  PT J\nPT";
  const InputStream in(text);
  const std::unique_ptr<InputStream> look = streamForLooks(in);
  const std::uint64_t size = text.size();
  const std::uint64_t first = text.find("PT J");
  const std::uint64_t second = text.find("PTX");
  struct Case {
    std::uint64_t from, start;
  };
  for (const Case c : {Case{0, 0}, Case{1, first}, Case{first, first}, Case{first + 1, second},
                       Case{second, second}, Case{second + 1, size}, Case{size, size}}) {
    EXPECT_EQ(partStartAfter(*look, c.from, size), c.start) << c.from;
  }
}

}  // namespace
}  // namespace refloom
