// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The reader over the tag table: each profile reads the tags of its rows
// into their slots, joined as the rows say, and nothing else.
#include "isi/tag_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "isi/input_stream.h"
#include "isi/raw_record.h"
#include "isi/record_reader.h"

namespace refloom {
namespace {

using namespace std::string_literals;

constexpr ReadProfile kDefaultRead{&kDefaultTagIndex, true};
constexpr ReadProfile kCompleteRead{&kCompleteTagIndex, false};

struct Read1 {
  ScanResult result;
  RawRecord record;
};

// The first record of `records` as `profile` reads it.
Read1 readFirst(const std::string& records, const ReadProfile& profile) {
  InputStream in(records);
  RecordReader reader(in, profile);
  Read1 read;
  read.result = reader.GetNextRecord(read.record);
  return read;
}

// A tag line for `row`'s tag: '*' and a lone letter stand for any second letter.
std::string tagLine(const TagRow& row) {
  std::string tag{row.tag};
  if (tag.size() == 1) tag.push_back('Q');
  if (tag[1] == '*') tag[1] = 'Q';
  return tag;
}

std::string joined(Read read) {
  switch (read) {
    case Read::kFirstLine:
      return "ONE";
    case Read::kAnded:
      return "ONE and TWO";
    case Read::kLines:
      return "ONE\nTWO";
    default:
      return "ONE TWO";
  }
}

TEST(TagTable, EachProfileReadsItsRowsIntoTheirSlotsAndNoOtherSlot) {
  for (const TagRow& row : kTagTable) {
    if (row.slot == Slot::kNone) continue;
    for (const auto& [profile, bit] :
         {std::pair{kDefaultRead, kDefaultTags}, std::pair{kCompleteRead, kCompleteTags}}) {
      const std::string line = tagLine(row);
      SCOPED_TRACE(line + (bit == kDefaultTags ? " by default" : " in complete entries"));
      // A line read after the tag's, to show that its continuation line is
      // no tag line.
      const bool title = row.slot == Slot::kTitle;
      const Slot after = title ? Slot::kYear : Slot::kTitle;
      // The row by which the profile reads the tag into the slot: this one
      // or another; a value it keeps on a condition gets a line before it
      // that meets it.
      const TagRow* used =
          std::find_if(std::begin(kTagTable), std::end(kTagTable), [&](const TagRow& other) {
            return other.tag == row.tag && other.slot == row.slot && (other.profiles & bit) != 0;
          });
      const bool reads = used != std::end(kTagTable);
      const Slot condition = reads ? used->keptWhen.slot : Slot::kNone;
      const std::string before = condition == Slot::kJournal ? "SO PHYSICAL REVIEW B\n" : "";
      const Read1 read = readFirst(
          "PT J\n" + before + line + " ONE\n   TWO\n" + (title ? "PY" : "TI") + " AFTER\nER\n",
          profile);
      ASSERT_EQ(read.result, ScanResult::kRead);
      EXPECT_EQ(read.record.has(row.slot), reads);
      EXPECT_EQ(std::string(read.record[row.slot]), reads ? joined(row.read) : "");
      EXPECT_EQ(read.record[after], "AFTER");
      for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        if (slot == static_cast<std::size_t>(row.slot) || slot == static_cast<std::size_t>(after) ||
            slot == static_cast<std::size_t>(condition)) {
          continue;
        }
        EXPECT_EQ(read.record.values[slot], "") << "slot " << slot;
      }
    }
  }
}

struct SlotCase {
  std::string name;
  bool complete;        // read with the complete profile, else the default one
  std::string records;  // from the PT line
  Slot slot;
  std::string want;
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class SlotValues : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotValues, AreAsTheLinesGiveThem) {
  const SlotCase& c = GetParam();
  const Read1 read = readFirst(c.records, c.complete ? kCompleteRead : kDefaultRead);
  ASSERT_EQ(read.result, ScanResult::kRead);
  EXPECT_EQ(read.record[c.slot], c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, SlotValues,
    ::testing::Values(
        SlotCase{"OneLetterRowTakesEveryTagOfItsLetter", false, "PT J\nVX 7\nER\n", Slot::kVolume,
                 "7"},
        SlotCase{"StarRowTakesTheOtherTagsOfItsLetter", false, "PT J\nIX 5\nER\n", Slot::kIssue,
                 "5"},
        SlotCase{"NamedRowWinsOverTheStarRow", false, "PT J\nID A\nER\n", Slot::kIssue, ""},
        SlotCase{"RepeatedTagReplaces", false, "PT J\nTI A\nTI B\nER\n", Slot::kTitle, "B"},
        SlotCase{"RepeatedIndexKeywordsGoInFront", false, "PT J\nID A\n   B\nID C\nID D\nER\n",
                 Slot::kIndexKeywords, "D; C; A B"},
        SlotCase{"RepeatedEmptyIndexKeywordsKeepTheirSeparator", false, "PT J\nID A\nID\nER\n",
                 Slot::kIndexKeywords, "; A"},
        // After the two letters of a tag without a row the next byte is read
        // as a tag of its own.
        SlotCase{"UnreadTagLeavesItsLineUnread", false, "PT J\nAFTI X\nER\n", Slot::kTitle, "X"},
        SlotCase{"SkippedLineIsNotReadOn", false, "PT J\nBFTI X\nER\n", Slot::kTitle, ""},
        SlotCase{"ContinuationsOfAnUnreadTagAreSkipped", false,
                 "PT J\nCR A\n   TI NO\nTI YES\nER\n", Slot::kTitle, "YES"},
        SlotCase{"CompleteOnlyTagUnreadByDefault", false, "PT J\nDI 10.1/x\n   y\nER\n", Slot::kDoi,
                 ""},
        SlotCase{"CompleteOnlyTagReadInCompleteEntries", true, "PT J\nDI 10.1/x\n   y\nER\n",
                 Slot::kDoi, "10.1/x"},
        SlotCase{"TagWithoutValueIsEmpty", false, "PT J\nTI\nER\n", Slot::kTitle, ""},
        SlotCase{"ValueKeepsEveryByte", false, "PT J\nTI A\0\xFF\r B\nER\n"s, Slot::kTitle,
                 "A\0\xFF\r B"s},
        SlotCase{"NothingAfterTheEndLineIsRead", false, "PT J\nER\nTI X\n", Slot::kTitle, ""}),
    [](const auto& info) { return info.param.name; });

TEST(TagTable, PlacesCountTheValuesReadInTheRecord) {
  const Read1 read =
      readFirst("PT J\nSO PHYSICAL REVIEW A\nCR X\n   Y\nBP 1\nAR 2\nSO B\nER\n", kDefaultRead);
  EXPECT_EQ(read.record.placeOf(Slot::kBeginPage), 2u);
  EXPECT_EQ(read.record.placeOf(Slot::kArticleNumber), 3u);
  EXPECT_EQ(read.record.placeOf(Slot::kJournal), 4u);  // the later SO line
  EXPECT_EQ(read.record.placeOf(Slot::kTitle), 0u);
}

// By default an AR line counts only while the journal read so far is
// Physical Review, as each line comes; complete entries keep every one.
TEST(TagTable, ArticleNumberIsKeptByTheJournalReadSoFar) {
  struct Case {
    const char* lines;
    const ReadProfile& profile;
    const char* want;
  };
  const Case cases[] = {
      {"SO PHYSICAL REVIEW D\nAR 052003\nSO OTHER\n", kDefaultRead, "052003"},
      {"AR 1\nSO PHYSICAL REVIEW B\n", kDefaultRead, ""},
      {"SO PHYSICAL REVIEW B\nAR 1\nSO OTHER\nAR 2\n", kDefaultRead, "1"},
      {"SO Physical Review B\nAR 1\n", kDefaultRead, ""},
      {"AR 1\nSO OTHER\n", kCompleteRead, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const Read1 read = readFirst(std::string("PT J\n") + c.lines + "ER\n", c.profile);
    EXPECT_EQ(read.record[Slot::kArticleNumber], c.want);
  }
}

TEST(RecordTypes, JournalOnlyProfileSkipsOtherRecordsWholeAndReadsTheNext) {
  InputStream in("PT B\nTI BOOK\nER\n\nPT J\nTI PAPER\nER\n");
  RecordReader reader(in, kDefaultRead);
  RawRecord record;
  ASSERT_EQ(reader.GetNextRecord(record), ScanResult::kSkipped);
  EXPECT_EQ(record.type, "B");
  EXPECT_EQ(record[Slot::kTitle], "");
  ASSERT_EQ(reader.GetNextRecord(record), ScanResult::kRead);
  EXPECT_EQ(record.type, "J");
  EXPECT_EQ(record[Slot::kTitle], "PAPER");
  EXPECT_EQ(reader.GetNextRecord(record), ScanResult::kNoRecord);
}

TEST(RecordTypes, CompleteProfileReadsEveryType) {
  for (const auto& [ptLine, type] : {std::pair{"PT B", "B"}, std::pair{"PT S", "S"},
                                     std::pair{"PT ", "\n"}, std::pair{"PT", ""}}) {
    const Read1 read = readFirst(std::string(ptLine) + "\nTI BOOK\nER\n", kCompleteRead);
    EXPECT_EQ(read.result, ScanResult::kRead) << ptLine;
    EXPECT_EQ(read.record.type, type) << ptLine;
    EXPECT_EQ(read.record[Slot::kTitle], "BOOK") << ptLine;
  }
}

}  // namespace
}  // namespace refloom
