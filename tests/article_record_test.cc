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
