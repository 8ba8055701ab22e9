// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// --max-authors N: lists of names cut to their first N names and "and
// others", in both runs, and the command line that asks for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace refloom {
namespace {

// `profile` with at most `maxNames` names a list, as a run sets it.
Profile limited(const Profile& profile, std::size_t maxNames) {
  // The limit is set on a copy, so the shared profiles passed in, such as kFullProfile, stay as
  // they are for the other tests.
  Profile copy = profile;
  copy.choices.maxNames = maxNames;
  return copy;
}

// Wraps the bare records into an export, converts it in this process and hands back just the
// entries text; warnings are dropped here.
std::string entriesOf(const std::string& records, const Profile& profile) {
  return testing::convertWithWarnings(testing::exportOf(records), {}, profile).entries;
}

// One AU field of three names, the later two on indented continuation lines. The limits used below
// fall under, on and over that count.
const std::string kThreeAuthors =
    "PT J\nAU SMITH, J\n   DOE, A\n   ROE, RB\nTI T\nSO J\nPY 2020\nER\n";

TEST(MaxAuthors, DefaultRunWritesTheFirstNamesThenOthers) {
  // 0 means no limit. A limit equal to the list's length (3) or above it (4) must not add "and
  // others"; 2 drops only Roe and does add it.
  const struct {
    std::size_t maxNames;
    std::string author;
  } cases[] = {
      {0, "Smith, J and Doe, A and Roe, RB"}, {1, "Smith, J and others"},
      {2, "Smith, J and Doe, A and others"},  {3, "Smith, J and Doe, A and Roe, RB"},
      {4, "Smith, J and Doe, A and Roe, RB"},
  };
  for (const auto& c : cases) {
    const std::string entries = entriesOf(kThreeAuthors, limited(kDefaultProfile, c.maxNames));
    // The key comes out the same at every limit.
    EXPECT_NE(entries.find("@article { smith2020,"), std::string::npos) << c.maxNames;
    // The closing braces are part of the search, so nothing may follow the last expected name, and
    // Author must be the entry's last field.
    EXPECT_NE(entries.find("     Author = {" + c.author + "}\n}"), std::string::npos)
        << c.maxNames << "\n"
        << entries;
  }
  // No limit: the default run as it always was.
  EXPECT_EQ(entriesOf(kThreeAuthors, limited(kDefaultProfile, 0)),
            testing::convert(testing::exportOf(kThreeAuthors)).entries);
}

TEST(MaxAuthors, BlankLinesAreNoNames) {
  // The blank line stands between the two AF names. Counted as a name, it would make three, and
  // the limit of 2 would wrongly cut Doe.
  const std::string records = "PT J\nAF Smith, John\n   \n   Doe, Ann\nAU SMITH, J\nTI T\nER\n";
  EXPECT_NE(
      entriesOf(records, limited(kFullProfile, 2)).find("author = {Smith, John and Doe, Ann}"),
      std::string::npos);
  EXPECT_NE(entriesOf(records, limited(kFullProfile, 1)).find("author = {Smith, John and others}"),
            std::string::npos);
}

TEST(MaxAuthors, CompleteEntriesCutAuthorsAndEditors) {
  const std::string fullNames =
      "PT B\nAU SMITH, J\n   DOE, A\n   ROE, R\nAF Smith, John\n   Doe, Ann\n   Roe, Rita\n"
      "BE Lin, CH\n   Secchi, C\n   Marconi, L\nTI T\nDT Book Chapter\nBP 1\nER\n";
  // The limit holds for each list on its own: three authors and three editors both keep two. The
  // authors are spelled as in AF, not AU.
  const std::string entries = entriesOf(fullNames, limited(kFullProfile, 2));
  EXPECT_NE(entries.find("     author = {Smith, John and Doe, Ann and others},\n"),
            std::string::npos)
      << entries;
  EXPECT_NE(entries.find("     editor = {Lin, C. H. and Secchi, C. and others},\n"),
            std::string::npos)
      << entries;
  // AU's names with their initials written out, then cut.
  const std::string shortNames = "PT J\nAU LIN, CH\n   SMITH, J-P\n   EINSTEIN, A\nTI T\nER\n";
  EXPECT_NE(entriesOf(shortNames, limited(kFullProfile, 2))
                .find("     author = {Lin, C. H. and Smith, J.-P. and others},\n"),
            std::string::npos);
}

// A collaboration's paper is known by its group author: a list cut short
// keeps it in front; a whole list is written as without the option.
TEST(MaxAuthors, GroupAuthorInFrontOfACutList) {
  // Three authors plus a CA group, so a limit of 2 cuts the list and a limit of 3 leaves it whole.
  const std::string records =
      "PT J\nAU Aad, G\n   Abbott, B\n   Abbott, DC\nAF Aad, G.\n   Abbott, B.\n   "
      "Abbott, D. C.\nCA ATLAS Collaboration\nTI Search & find\nPY 2021\nER\n";
  // The group comes on top of the limit: two personal names still follow it. The key is still
  // built from Aad, not from the group.
  const std::string cut = entriesOf(records, limited(kFullProfile, 2));
  EXPECT_NE(cut.find("@article { aad2021,\n     author = {{ATLAS Collaboration} and Aad, G. and "
                     "Abbott, B. and others},\n"),
            std::string::npos)
      << cut;
  // With nothing cut, the group must not show up in the author value.
  const std::string whole = entriesOf(records, limited(kFullProfile, 3));
  EXPECT_EQ(whole, entriesOf(records, kFullProfile));
  EXPECT_NE(whole.find("     author = {Aad, G. and Abbott, B. and Abbott, D. C.},\n"),
            std::string::npos)
      << whole;
  // Special bytes of the names are escaped once, as in any author value.
  const std::string special =
      "PT J\nAF O'Brien, K.\n   Smith & Co, J.\n   Doe, A.\nCA Group_1\nTI T\nER\n";
  // Escaping a second time would also change the braces and backslashes that the first pass put
  // around _ and &.
  EXPECT_NE(entriesOf(special, limited(kFullProfile, 2))
                .find("     author = {{Group{\\_}1} and O'Brien, K. and Smith {\\&} Co, J. and "
                      "others},\n"),
            std::string::npos)
      << entriesOf(special, limited(kFullProfile, 2));
}

TEST(MaxAuthors, CommandLineTakesAWholeNumberOfOneOrMore) {
  testing::TempDir dir;
  testing::writeFile(dir / "in.txt", testing::exportOf(kThreeAuthors));
  // The value may be its own argument or follow "=", the option may stand before, between or after
  // the file names, and a leading zero is accepted.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--max-authors", "2", "in.txt", "out.bib"},
        {"in.txt", "--max-authors=2", "out.bib"},
        {"in.txt", "out.bib", "--max-authors", "02"}}) {
    // Without this, output left by the previous round could satisfy the check even if this run
    // wrote nothing.
    std::filesystem::remove(dir / "out.bib");
    const testing::ProcessResult run = testing::runRefloom(arguments, dir.path());
    EXPECT_EQ(run.status, 0) << arguments[0];
    EXPECT_NE(testing::readFile(dir / "out.bib").find("Author = {Smith, J and Doe, A and others}"),
              std::string::npos)
        << arguments[0];
  }
  const std::string complaint =
      "refloom: --max-authors needs a whole number of 1 or more (see refloom --help)\n";
  // The last accepted run left its output here, which would fail the check that a refused run
  // creates no file. Once is enough, as none of the runs below may write it.
  std::filesystem::remove(dir / "out.bib");
  // Zero, a sign, a word, a fraction, an empty value in both spellings, and the option as last
  // argument with no value at all: each gets the same complaint.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--max-authors", "0", "in.txt", "out.bib"},
        {"--max-authors", "-1", "in.txt", "out.bib"},
        {"--max-authors", "ten", "in.txt", "out.bib"},
        {"--max-authors", "1.5", "in.txt", "out.bib"},
        {"--max-authors", "", "in.txt", "out.bib"},
        {"--max-authors=", "in.txt", "out.bib"},
        {"--max-authors", "+3", "in.txt", "out.bib"},
        {"in.txt", "out.bib", "--max-authors"}}) {
    // The whole command line labels a failure, since several cases share their first argument.
    std::string line;
    for (const std::string& argument : arguments) line += argument + " ";
    const testing::ProcessResult run = testing::runRefloom(arguments, dir.path());
    EXPECT_EQ(run.status, 2) << line;
    EXPECT_EQ(run.err, complaint) << line;
    EXPECT_EQ(run.out, "") << line;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bib")) << line;
  }
}

}  // namespace
}  // namespace refloom
