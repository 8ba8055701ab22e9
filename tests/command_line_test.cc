// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The refloom command as a user runs it: arguments, exit status and files.
#include <gtest/gtest.h>

#include <string>

#include "driver/version.h"
#include "test_support.h"

namespace refloom {
namespace {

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

std::string sampleCase(const char* file) {
  return testing::readFile(std::string(REFLOOM_CASES_DIR) + "/complete-run/" + file);
}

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
    EXPECT_EQ(run.out, kUsage) << help;
  }
  for (const char* version : {"--version", "-V"}) {
    const testing::ProcessResult run = testing::runRefloom({version}, dir.path());
    EXPECT_EQ(run.status, 0) << version;
    EXPECT_EQ(run.out, "refloom " + std::string(kVersion) + "\n") << version;
  }
}

TEST(CommandLine, CompleteRunWritesInputNameDotBib) {
  testing::TempDir dir;
  testing::writeFile(dir / "export.txt", sampleCase("input.txt"));
  const testing::ProcessResult run = testing::runRefloom({"export.txt"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sampleCase("stdout"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(testing::readFile(dir / "export.txt.bib"), sampleCase("out.bib"));
}

TEST(CommandLine, SecondArgumentNamesTheOutputOnlyWhenItIsTheLast) {
  testing::TempDir dir;
  testing::writeFile(dir / "export.txt", sampleCase("input.txt"));
  EXPECT_EQ(testing::runRefloom({"export.txt", "mine.bib"}, dir.path()).status, 0);
  EXPECT_EQ(testing::readFile(dir / "mine.bib"), sampleCase("out.bib"));
  EXPECT_FALSE(std::filesystem::exists(dir / "export.txt.bib"));

  EXPECT_EQ(testing::runRefloom({"export.txt", "ignored.bib", "extra"}, dir.path()).status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "ignored.bib"));
  EXPECT_EQ(testing::readFile(dir / "export.txt.bib"), sampleCase("out.bib"));
}

TEST(CommandLine, EntriesAreAppendedAfterEarlierContent) {
  testing::TempDir dir;
  testing::writeFile(dir / "export.txt", sampleCase("input.txt"));
  testing::writeFile(dir / "refs.bib", "% my own entries\n");
  ASSERT_EQ(testing::runRefloom({"export.txt", "refs.bib"}, dir.path()).status, 0);
  ASSERT_EQ(testing::runRefloom({"export.txt", "refs.bib"}, dir.path()).status, 0);
  EXPECT_EQ(testing::readFile(dir / "refs.bib"),
            "% my own entries\n" + sampleCase("out.bib") + sampleCase("out.bib"));
}

TEST(CommandLine, WrongHeaderStillCreatesTheOutput) {
  testing::TempDir dir;
  testing::writeFile(dir / "notes.txt", "just some notes\n");
  const testing::ProcessResult run = testing::runRefloom({"notes.txt"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "just some notes\nERROR reading input file\n     just some notes\n\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "notes.txt.bib"));
  EXPECT_EQ(testing::readFile(dir / "notes.txt.bib"), "");
}

TEST(CommandLine, LongFileNamesAreUsedWhole) {
  testing::TempDir dir;
  const std::string name = std::string(200, 'n') + ".txt";
  testing::writeFile(dir / name, sampleCase("input.txt"));
  EXPECT_EQ(testing::runRefloom({name}, dir.path()).status, 0);
  EXPECT_EQ(testing::readFile(dir / (name + ".bib")), sampleCase("out.bib"));
}

}  // namespace
}  // namespace refloom
