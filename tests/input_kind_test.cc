// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Telling an ISI export from the files a user may give by mistake, from the
// first bytes and, without the header line, a search for a record start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "isi/export_format.h"
#include "isi/input_stream.h"
#include "test_support.h"

namespace refloom {
namespace {

struct KindCase {
  const char* name;
  std::string input;
  InputKind want;
};

const std::string kMark = "\xEF\xBB\xBF";

const KindCase kKindCases[] = {
    {"HeaderLine", "FN ISI Export Format\nVR 1.0\n", InputKind::kExport},
    {"HeaderLineAfterMark", kMark + "FN Clarivate\n", InputKind::kExport},
    {"HeaderLineAloneWithoutNewline", "FN ", InputKind::kExport},
    {"RecordStartFirst", "PT J\nAU A, B\nER\n", InputKind::kExport},
    {"RecordStartFirstAfterMark", kMark + "PT J\n", InputKind::kExport},
    {"RecordStartLaterWithCrlf", "notes\r\nmore\r\nPT J\r\n", InputKind::kExport},
    {"BarePtLine", "x\nPT\n", InputKind::kExport},
    {"RecordStartCutOffByTheEnd", "notes\nPT J", InputKind::kNotAnExport},
    {"RecordStartAfterCarriageReturnOnly", "notes\rPT J\n", InputKind::kNotAnExport},
    {"PtInsideALine", "notes PT J\n", InputKind::kNotAnExport},
    {"LowerCaseRecordStart", "x\npt j\n", InputKind::kNotAnExport},
    {"Empty", "", InputKind::kNotAnExport},
    {"MarkAlone", kMark, InputKind::kNotAnExport},
    {"HeaderWithoutSpace", "FNISI\nVR 1.0\n", InputKind::kNotAnExport},
    {"HeaderAfterTwoMarks", kMark + kMark + "FN ISI\n", InputKind::kNotAnExport},
    {"Pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\n",
     InputKind::kNotAnExport},
    {"ScopusCsv", "\"Authors\",\"Title\",\"Year\"\n\"Smith J.\",\"A title\",\"2003\"\n",
     InputKind::kNotAnExport},
    {"Utf16LittleEndian",
     std::string("\xFF\xFE"
                 "F\0N\0 \0",
                 8),
     InputKind::kUtf16},
    {"Utf16BigEndian", std::string("\xFE\xFF\0F\0N\0 ", 8), InputKind::kUtf16},
    {"Utf16MarkAlone", "\xFF\xFE", InputKind::kUtf16},
    // A tab-delimited export's header row is also a line that begins with
    // PT: it must be told apart first.
    {"TabDelimited", "PT\tAU\tBA\tTI\nJ\tSmith, J\t\tA title\n", InputKind::kTabDelimited},
    {"TabDelimitedAfterMark", kMark + "PT\tAU\n", InputKind::kTabDelimited},
    {"TabDelimitedWithoutNewline", "PT\t", InputKind::kTabDelimited},
    {"TabAfterLaterPtLine", "notes\nPT\tAU\n", InputKind::kExport},
    // Record starts glued to other text count as record starts.
    {"GluedRecordStart", "nullPT J\nAU A, B\nER\n", InputKind::kExport},
    {"GluedRecordStartAfterMark", kMark + "nullPT J\nAU A, B\n", InputKind::kExport},
    {"GluedRecordStartWithCrlf", "notes\r\nnullPT J\r\nAU A, B\r\n", InputKind::kExport},
    {"RecordStartAfterEf", "notes\nEF J\nAU A, B\n", InputKind::kExport},
    {"GluedRecordStartBeforeAContinuation", "nullPT J\n   AU A, B\n", InputKind::kNotAnExport},
    {"GluedRecordStartAtTheEnd", "nullPT J\n", InputKind::kNotAnExport},
    {"GluedRecordStartCutOff", "nullPT J", InputKind::kNotAnExport},
    {"GluedFiveLetterType", "nullPT JOURN\nAU A, B\n", InputKind::kNotAnExport},
    {"GluedLowerCasePt", "nullpt J\nAU A, B\n", InputKind::kNotAnExport},
    // MEDLINE: its PT lines begin with PT, so they are told apart first.
    {"Medline", "PMID- 12345678\nOWN - NLM\nPT  - Journal Article\n", InputKind::kMedline},
    {"MedlineAfterAnEmptyLine", "\r\nPMID- 1\r\n", InputKind::kMedline},
    {"MedlineAfterMark", kMark + "PMID- 1\n", InputKind::kMedline},
    {"MedlineTypeLineFirst", "PT  - Journal Article\n", InputKind::kMedline},
    {"MedlineLineWithoutNewline", "PMID- 1", InputKind::kMedline},
    {"PmidWithoutHyphen", "PMID 1\n", InputKind::kNotAnExport},
    {"PtWithOneSpaceBeforeTheHyphen", "PT - J\n", InputKind::kExport},
    // Only the lines up to the first record start are looked at.
    {"MedlineLineAfterARecordStart", "PT J\nPMID- 1\n", InputKind::kExport},
    {"MedlineLineAfterTheHeader", "FN ISI\nPMID- 1\n", InputKind::kExport},
    // The UTF-16 and tab-delimited refusals come first.
    {"TabDelimitedBeforeMedline", "PT\tAU\nPMID- 1\n", InputKind::kTabDelimited},
    {"Utf16BeforeMedline", "\xFF\xFEPMID- 1\n", InputKind::kUtf16},
};

class KindOfInput : public ::testing::TestWithParam<KindCase> {};

// From memory and from a descriptor read in blocks of every small size, so
// a record start split across blocks is still found; the stream then reads
// exactly as one that was never asked.
TEST_P(KindOfInput, IsToldFromTheFirstBytesAndConsumesNothing) {
  const KindCase& c = GetParam();
  InputStream memory(c.input);
  EXPECT_EQ(kindOfInput(memory), c.want);
  EXPECT_EQ(memory.offset(), 0U);
  testing::TempDir dir;
  testing::writeFile(dir / "in", c.input);
  for (std::size_t block : {1, 2, 3, 5, 4096}) {
    const int fd = ::open((dir / "in").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    InputStream file(fd, block);
    EXPECT_EQ(kindOfInput(file), c.want) << "block " << block;
    std::string rest;
    while (!file.atEnd()) {
      const int c = file.getChar();
      if (c != InputStream::kEnd) rest.push_back(static_cast<char>(c));
    }
    InputStream fresh(c.input);
    std::string want;
    while (!fresh.atEnd()) {
      const int c = fresh.getChar();
      if (c != InputStream::kEnd) want.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(rest, want) << "block " << block;
    ::close(fd);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, KindOfInput, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A record start far behind the first block is still found, with every byte
// before it kept for the conversion.
TEST(KindOfInput, FindsARecordStartBehindManyBlocks) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "a line of notes that is not a record start\n";
  text += "PT J\nAU SMITH, J\nPY 2001\nER\n";
  testing::TempDir dir;
  testing::writeFile(dir / "in", text);
  const int fd = ::open((dir / "in").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  InputStream file(fd, 4096);
  EXPECT_EQ(kindOfInput(file), InputKind::kExport);
  EXPECT_EQ(file.peekBytes(text.size()), text);
  ::close(fd);
}

// An output file that starts like an export is one the entries must not be
// appended to; the check sees only the first bytes of the file.
TEST(StartsLikeExport, ByItsFirstBytesAfterOneMark) {
  const struct {
    std::string start;
    bool want;
  } cases[] = {
      {"FN ", true},
      {kMark + "FN ", true},
      {"PT J", true},
      {kMark + "PT ", true},
      {"PT\tAU", true},
      {"", false},
      {"PT", false},
      {"PTJ", false},
      {"@article { ", false},
      {kMark + kMark + "FN ", false},
      {"fn ", false},
      {"\xFF\xFE"
       "F",
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(startsLikeExport(c.start), c.want) << c.start;
}

}  // namespace
}  // namespace refloom
