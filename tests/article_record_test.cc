// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/article_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bibtex/entry_layout.h"
#include "entry_text.h"

namespace refloom {
namespace {

// Checks the text an ArticleRecord becomes, by two routes. The WriteRecord and ArticleRecord tests
// compare the whole entry, opening line and key included, through this helper. The EntryFields
// test calls measureEntryFields and then writeEntryFields, handing the measure from one to the
// other, and compares only what follows the key.
std::string written(const ArticleRecord& record) { return testing::entryText(record); }

// Fields left empty give no line at all, and the last field written has no comma after it, here
// the only one.
TEST(WriteRecord, AuthorAloneGivesOpeningAuthorAndClosing) {
  ArticleRecord record;
  record.key = "smith2005";
  record.author = "Smith, J";
  EXPECT_EQ(written(record), "@article { smith2005,\n     Author = {Smith, J}\n}\n\n");
}

// The fields are assigned in another order than they are written in, with the journal set last but
// expected first, so the order of assignment cannot pass for the layout's order.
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

// A title and a year are not enough for an entry: the result is an empty string, without even the
// opening line.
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
  // The title made of control bytes is built with an explicit length, since a plain literal would
  // end at its NUL and give an empty title. The difference matters: an empty title gives no Title
  // line, as in the case after it, while two dropped bytes give "Title = {}".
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
  // Each listed field gets a value first, so that one that clear() leaves behind can show up in
  // the entry below.
  for (std::string* field : {&record.key, &record.journal, &record.title, &record.author,
                             &record.keywords, &record.abstract, &record.year, &record.month,
                             &record.volume, &record.issue, &record.pages}) {
    *field = "x";
  }
  record.clear();
  // Without an author nothing would be written, and a leftover field would go unseen. The key
  // stays empty, hence the bare comma after the opening brace.
  record.author = "A";
  EXPECT_EQ(written(record), "@article { ,\n     Author = {A}\n}\n\n");
}

struct FieldsCase {
  const char* name;
  // A std::function, because some cases capture the long filler text and others capture nothing.
  std::function<void(ArticleRecord&)> fill;
  const EntryLayout* layout;
  bool plain;  // no text value needs escaping
  // The text after the key, from its comma to the blank line that closes the entry; empty when
  // there is no entry.
  std::string want;
};

// The measure is the exact room the writer fills: bytes past it would land
// in the next stored entry, and the guard after the room must stay as it is.
TEST(EntryFields, WriterFillsExactlyTheMeasuredRoom) {
  // Declared ahead of the cases because their lambdas hold it by reference and run only in the
  // loop below.
  const std::string longPlain(40, 'x');
  const FieldsCase cases[] = {
      {"PlainValuesAreCopied",
       [](ArticleRecord& r) {
         r.author = "Doe, J";
         r.title = "Plain title";
         r.year = "2001";
       },
       &kDefaultLayout, true,
       ",\n     Year = {2001},\n     Title = {Plain title},\n     Author = {Doe, J}\n}\n\n"},
      {"OneSpecialInTheLastFieldEscapesIt",
       [&](ArticleRecord& r) {
         r.author = "Doe, J";
         r.title = longPlain;
         // A single '~' in the last field written makes the whole entry count as not plain, though
         // the long title before it needs no escaping.
         r.month = longPlain + "~";
       },
       &kDefaultLayout, false,
       ",\n     Title = {" + longPlain + "},\n     Author = {Doe, J},\n     Month = {" + longPlain +
           "{\\textasciitilde}}\n}\n\n"},
      {"SpecialsAtBothEndsOfALongValue",
       [&](ArticleRecord& r) { r.author = "&" + longPlain + "_" + longPlain + "}"; },
       &kDefaultLayout, false,
       ",\n     Author = {{\\&}" + longPlain + "{\\_}" + longPlain + "\\textbraceright{}}\n}\n\n"},
      {"EscapedAndMacroValuesStayAsTheyAreInAPlainEntry",
       [](ArticleRecord& r) {
         r.type = EntryType::kBook;
         // This value brings its own braces, so the field shows two pairs. It also gives the entry
         // its author line while `author` itself is empty.
         r.groupAuthor = "{Smith {\\&} Sons}";
         r.title = "T";
         r.writtenTitle = "T";
         // A month macro is written bare, as `month = mar`, because braces would turn it into
         // ordinary text.
         r.monthMacro = "mar";
       },
       &kFullLayout, true,
       ",\n     author = {{Smith {\\&} Sons}},\n     title = {T},\n     month = mar\n}\n\n"},
      {"EscapedValuesStayAsTheyAreBesideEscapedText",
       [](ArticleRecord& r) {
         r.type = EntryType::kBook;
         r.groupAuthor = "{A {\\&} B}";
         r.title = "50% off";
         // Already escaped: escaping it a second time would turn its braces and backslash into
         // commands. The series below holds the same words unescaped and must come out the same.
         r.writtenTitle = "50{\\%} off";
         r.series = "50% off";
         r.publisher = "P & Q";
       },
       &kFullLayout, false,
       ",\n     author = {{A {\\&} B}},\n     title = {50{\\%} off},\n     series = {50{\\%} "
       "off},\n     publisher = {P {\\&} Q}\n}\n\n"},
      // Two dropped bytes and one escape keep the size of the value as read.
      {"DroppedAndEscapedBytesThatKeepTheSizeAreStillWritten",
       [](ArticleRecord& r) {
         r.author = "Doe, J";
         // Four bytes are read and four are written, "A{[}", so comparing sizes would wrongly call
         // this entry plain.
         r.title = "A\x01\x02[";
       },
       &kDefaultLayout, false, ",\n     Title = {A{[}},\n     Author = {Doe, J}\n}\n\n"},
      {"DroppedBytesAloneShrinkTheValue",
       [&](ArticleRecord& r) { r.author = longPlain + "\x7f\x1f"; }, &kDefaultLayout, false,
       ",\n     Author = {" + longPlain + "}\n}\n\n"},
      {"NoEntryTakesNoRoom", [](ArticleRecord& r) { r.title = "No author"; }, &kDefaultLayout, true,
       ""},
  };
  for (const FieldsCase& c : cases) {
    SCOPED_TRACE(c.name);
    ArticleRecord record;
    // The key appears in no expected text, as the fields start after it.
    record.key = "k";
    c.fill(record);
    const FieldsMeasure measure = measureEntryFields(record, *c.layout);
    EXPECT_EQ(measure.size, c.want.size());
    EXPECT_EQ(measure.plain, c.plain);
    // 0x7F is a byte that values lose when written, so field text running past the room shows up
    // as a change in the guard.
    const std::string guard(16, '\x7f');
    // The room starts as NUL bytes, so a byte the writer skips fails the comparison with the
    // wanted text.
    std::string room(measure.size, '\0');
    room += guard;
    const char* end = writeEntryFields(room.data(), record, measure, *c.layout);
    // The returned pointer must land right at the guard; for a record that gives no entry, that is
    // the start of the room.
    EXPECT_EQ(end, room.data() + measure.size);
    EXPECT_EQ(room.substr(0, measure.size), c.want);
    EXPECT_EQ(room.substr(measure.size), guard);
  }
}

}  // namespace
}  // namespace refloom
