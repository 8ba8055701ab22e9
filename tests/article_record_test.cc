// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "record/article_record.h"

#include <gtest/gtest.h>

namespace refloom {
namespace {

std::string written(const ArticleRecord& record) {
  StringSink out;
  writeRecord(out, record);
  return out.text();
}

TEST(WriteRecord, AuthorAloneGivesOpeningAuthorAndClosing) {
  ArticleRecord record;
  record.key = "smith2005";
  record.author = "Smith, J";
  EXPECT_EQ(written(record), "@article { smith2005,\n     Author = {Smith, J}\n}\n\n");
}

TEST(WriteRecord, FieldsFollowTheFixedOrder) {
  ArticleRecord record;
  record.key = "smith2005a";
  record.month = "Jan";
  record.issue = "3";
  record.volume = "71";
  record.pages = "035401";
  record.abstract = "Some abstract text.";
  record.keywords = "MAGNETORESISTANCE; MULTILAYERS; spin valve; GMR";
  record.author = "Smith, JA and Doe, B";
  record.title = "Magnetic Properties Of Thin Films";
  record.year = "2005";
  record.journal = "Physical Review B";
  EXPECT_EQ(written(record),
            "@article { smith2005a,\n"
            "     Journal = {Physical Review B},\n"
            "     Year = {2005},\n"
            "     Title = {Magnetic Properties Of Thin Films},\n"
            "     Author = {Smith, JA and Doe, B},\n"
            "     Keywords = {MAGNETORESISTANCE; MULTILAYERS; spin valve; GMR},\n"
            "     Abstract = {Some abstract text.},\n"
            "     Pages = {035401},\n"
            "     Volume = {71},\n"
            "     Issue = {3},\n"
            "     Month = {Jan}\n"
            "}\n\n");
}

TEST(WriteRecord, NoAuthorMeansNoEntryWhateverElseIsSet) {
  ArticleRecord record;
  record.key = "x2001";
  record.title = "Title";
  record.year = "2001";
  EXPECT_EQ(written(record), "");
}

// Values lose the control bytes TeX refuses, but whether a field is written,
// and whether there is an entry at all, is told from the value as read.
TEST(WriteRecord, ControlBytesLeaveValuesThatStillCount) {
  struct Case {
    const char* name;
    std::string title;
    std::string author;
    std::string want;
  };
  const Case cases[] = {
      {"ControlBytesDropped", "Z\x01Y\x7f C\x1f", "Smith, J\x0b",
       "@article { k,\n     Title = {ZY C},\n     Author = {Smith, J}\n}\n\n"},
      {"TabAndCrStay", "A\tB\rC", "Smith, J",
       "@article { k,\n     Title = {A\tB\rC},\n     Author = {Smith, J}\n}\n\n"},
      {"ControlBytesAloneGiveAnEmptyValue", std::string("\0\x02", 2), "Smith, J",
       "@article { k,\n     Title = {},\n     Author = {Smith, J}\n}\n\n"},
      {"AuthorOfControlBytesAloneStillGivesAnEntry", "", "\x01\x7f",
       "@article { k,\n     Author = {}\n}\n\n"},
      // Two dropped bytes and one escape leave the size as it was.
      {"DroppedAndEscapedBytesThatKeepTheSize", "A\x01\x02[", "Smith, J",
       "@article { k,\n     Title = {A{[}},\n     Author = {Smith, J}\n}\n\n"},
  };
  for (const Case& c : cases) {
    ArticleRecord record;
    record.key = "k";
    record.title = c.title;
    record.author = c.author;
    EXPECT_EQ(written(record), c.want) << c.name;
  }
}

TEST(ArticleRecord, ClearEmptiesEveryField) {
  ArticleRecord record;
  for (std::string* field : {&record.key, &record.journal, &record.title, &record.author,
                             &record.keywords, &record.abstract, &record.year, &record.month,
                             &record.volume, &record.issue, &record.pages}) {
    *field = "x";
  }
  record.clear();
  record.author = "A";
  EXPECT_EQ(written(record), "@article { ,\n     Author = {A}\n}\n\n");
}

}  // namespace
}  // namespace refloom
