// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The pieces of complete entries (--full) that are worked out from tag values:
// the entry type, the month macro, the early-access year, the first ISBN and
// braced group authors, full-form names, the doi link, page spans and the
// language. The DT and PD values are the forms the real exports use.
#include "convert/complete_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace refloom {
namespace {

struct TypeCase {
  char publicationType;
  std::string documentType;
  bool hasPageTags;
  EntryType want;
};

TEST(CompleteEntryType, FollowsPublicationAndDocumentType) {
  using T = EntryType;
  const TypeCase cases[] = {
      // Journal records are articles whatever DT says.
      {'J', "Article", true, T::kArticle},
      {'J', "Article; Proceedings Paper", true, T::kArticle},
      {'J', "Proceedings Paper", true, T::kArticle},
      {'J', "Review; Book Chapter", true, T::kArticle},
      {'J', "", false, T::kArticle},
      // Proceedings: PT C, or any other type whose DT names a proceedings paper.
      {'C', "Proceedings Paper", true, T::kInProceedings},
      {'C', "Proceedings Paper", false, T::kInProceedings},
      {'C', "", false, T::kInProceedings},
      {'S', "Proceedings Paper", true, T::kInProceedings},
      {'B', "Proceedings Paper", true, T::kInProceedings},
      {'B', "Article; Proceedings Paper", true, T::kInProceedings},
      // Books and book series: a whole book, or a part of one.
      {'B', "Book", true, T::kBook},
      {'S', "Book", true, T::kBook},
      {'B', "", false, T::kBook},
      {'S', "", false, T::kBook},
      {'B', "Article; Book Chapter", true, T::kInCollection},
      {'B', "Editorial Material; Book Chapter", true, T::kInCollection},
      {'S', "Review; Book Chapter", true, T::kInCollection},
      {'S', "Review", true, T::kInCollection},
      {'S', "", true, T::kInCollection},
      {'B', "Book Review", false, T::kInCollection},
      // Patents and anything else.
      {'P', "Patent", true, T::kMisc},
      {'P', "", false, T::kMisc},
      {'X', "Article", true, T::kMisc},
      {'\n', "", false, T::kMisc},
      {'\0', "", false, T::kMisc},
  };
  for (const TypeCase& c : cases) {
    EXPECT_EQ(completeEntryType(c.publicationType, c.documentType, c.hasPageTags), c.want)
        << "PT '" << c.publicationType << "' DT '" << c.documentType << "' pages " << c.hasPageTags;
  }
}

TEST(MonthMacro, OnlyWhenTheDateBeginsWithAMonthName) {
  const std::pair<std::string, std::string> cases[] = {
      {"JAN", "jan"},
      {"FEB", "feb"},
      {"MAR", "mar"},
      {"APR", "apr"},
      {"MAY", "may"},
      {"JUN", "jun"},
      {"JUL", "jul"},
      {"AUG", "aug"},
      {"SEP", "sep"},
      {"OCT", "oct"},
      {"NOV", "nov"},
      {"DEC", "dec"},
      {"MAR 15", "mar"},
      {"SEP 2021", "sep"},
      {"JAN-FEB", "jan"},
      {"NOV-DEC", "nov"},
      {"Mar", "mar"},
      {"JUNE", "jun"},
      {"September 3", "sep"},
      {" OCT ", "oct"},
      {"SPR", ""},
      {"FAL", ""},
      {"WIN", ""},
      {"2021", ""},
      {"2021 SEP 23", "sep"},
      {"2025 MAR 17", "mar"},
      {"2021 SEP", "sep"},
      {" 2022 JAN ", "jan"},
      {"2021 ", ""},
      {"2021 SPR", ""},
      {"2021-09", ""},
      {"MARCH15", ""},
      {"MA", ""},
      {"", ""},
      {"JANUARYX", ""},
  };
  for (const auto& [date, want] : cases) EXPECT_EQ(monthMacro(date), want) << date;
}

TEST(EarlyAccessYear, TakesTheYearTagThenTheDate) {
  EXPECT_EQ(earlyAccessYear("2020", "AUG 2021"), "2020");
  EXPECT_EQ(earlyAccessYear("", "AUG 2021"), "2021");
  EXPECT_EQ(earlyAccessYear("  ", "JAN 2020"), "2020");
  EXPECT_EQ(earlyAccessYear("", "2019 MAR 15"), "2019");
  EXPECT_EQ(earlyAccessYear("", "AUG"), "");
  EXPECT_EQ(earlyAccessYear("", "AUG 21"), "");
  EXPECT_EQ(earlyAccessYear("", ""), "");
}

TEST(FirstIsbn, TakesTheFirstOfAList) {
  EXPECT_EQ(firstIsbn("978-1-4725-7374-2; 978-1-4725-7373-5"), "978-1-4725-7374-2");
  EXPECT_EQ(firstIsbn("1-4244-0223-9"), "1-4244-0223-9");
  EXPECT_EQ(firstIsbn("978-0-262-03391-6   "), "978-0-262-03391-6");
  EXPECT_EQ(firstIsbn(""), "");
}

TEST(WithoutTrailingBlanks, DropsOnlyTheEnd) {
  EXPECT_EQ(withoutTrailingBlanks("10.5840/bjp2016814      \t "), "10.5840/bjp2016814");
  EXPECT_EQ(withoutTrailingBlanks(" WOS:1"), " WOS:1");
  EXPECT_EQ(withoutTrailingBlanks("   "), "");
}

TEST(BracedNames, EachNameBracedEscapedAndJoined) {
  const std::pair<std::string, std::string> cases[] = {
      {"ATLAS Collaboration", "{ATLAS Collaboration}"},
      {"IEEE\nACM", "{IEEE} and {ACM}"},
      {"R&D Group\n\n  \nX_Y", "{R{\\&}D Group} and {X{\\_}Y}"},
      // Control bytes are dropped as in every value; a name of them alone
      // is not blank, so it stays as an empty group.
      {"CMS\x0b Group\x7f\n\x01\x02", "{CMS Group} and {}"},
      {"", ""},
  };
  for (const auto& [lines, want] : cases) EXPECT_EQ(bracedNames(lines), want) << lines;
}

TEST(FullFormNames, EachNameInTheOrderBibTeXReads) {
  const std::pair<std::string, std::string> cases[] = {
      {"Smith, John A.\nLopez-Garcia, Maria", "Smith, John A. and Lopez-Garcia, Maria"},
      // A last part that is a suffix goes second; otherwise every part after
      // the first comma is a given name.
      {"Guimaraes, Paulo R., Jr.", "Guimaraes, Jr., Paulo R."},
      {"Fontana, Robert E., JR", "Fontana, JR, Robert E."},
      {"Gates, William H., Sr.\nKing, Martin, II\nLouis, Charles, IV.",
       "Gates, Sr., William H. and King, II, Martin and Louis, IV., Charles"},
      {"Dimarogonas, Dimos, V", "Dimarogonas, Dimos V"},
      {"Ivanova, Anna, Maria, Jr", "Ivanova, Jr, Anna Maria"},
      {"Ivanova, Anna, Maria, Petra", "Ivanova, Anna Maria Petra"},
      {"Junior, Ann, Jrx", "Junior, Ann Jrx"},
      // Padding and empty parts go; blank lines are no names.
      {"  Smith ,  John ,, V  \n\n   \nDoe, J", "Smith, John V and Doe, J"},
      // A name of one comma is copied whole only when it reads as it is
      // written: a blank beside the comma or at an end goes, a space after
      // the comma comes.
      {"Smith , John", "Smith, John"},
      {"Smith\t, John", "Smith, John"},
      {"Smith,  John", "Smith, John"},
      {"Smith,John", "Smith, John"},
      {" Smith, John", "Smith, John"},
      {"Smith, John ", "Smith, John"},
      {"Smith, J", "Smith, J"},
      {", John", ", John"},
      {"Plato", "Plato"},
      {"Garc\xC3\xAD"
       "a, Mar\xC3\xAD"
       "a, Jr.",
       "Garc\xC3\xAD"
       "a, Jr., Mar\xC3\xAD"
       "a"},
      {"", ""},
  };
  // One field string for every case, as a run reuses it record after record.
  std::string author = "Earlier, Record and Left, Over";
  for (const auto& [lines, want] : cases) {
    fullFormNames(lines, author);
    EXPECT_EQ(author, want) << lines;
  }
}

TEST(DoiLink, OnlyWhatAResolverNeedsIsEncoded) {
  const std::pair<std::string, std::string> cases[] = {
      {"10.1063/1.1540231", "10.1063/1.1540231"},
      {"10.1007/978-3-319-27942-8_9", "10.1007/978-3-319-27942-8_9"},
      {"10.1002/(SICI)1097-4636(199603)31:3<343::AID-JBM7>3.0.CO;2-#",
       "10.1002/(SICI)1097-4636(199603)31:3<343::AID-JBM7>3.0.CO;2-%23"},
      {"a{b}c\\d%e#f g", "a%7Bb%7Dc%5Cd%25e%23f%20g"},
      {"&_$~[]\xC3\xA9", "&_$~[]\xC3\xA9"},
      // No ^^ sequence is left for TeX to read as \ { } or any other byte.
      {"10.1000/^^5cinput^^7b/etc/passwd^^7d", "10.1000/%5E%5E5cinput%5E%5E7b/etc/passwd%5E%5E7d"},
      {"^^^^005c^^;^", "%5E%5E%5E%5E005c%5E%5E;%5E"},
      // Padding at the end goes, control bytes as from every value.
      {"10.1/x\x01\x7f  \t", "10.1/x"},
      {"", ""},
  };
  for (const auto& [doi, want] : cases) EXPECT_EQ(doiLink(doi), want) << doi;
}

TEST(PagesOfSpan, RangeHyphenDoubled) {
  const std::pair<std::string, std::string> cases[] = {
      {"170", "170"},
      {"253-260", "253--260"},
      {" 253-260 \t", "253--260"},
      {"S12-S20", "S12--S20"},
      {"1--2", "1--2"},
      {"253-", "253-"},
      {"-5", "-5"},
      {"", ""},
      {"  ", ""},
  };
  for (const auto& [span, want] : cases) EXPECT_EQ(pagesOfSpan(span), want) << span;
}

TEST(IsEnglish, AnyCaseAndPadding) {
  for (const char* english : {"English", "ENGLISH", "english", " eNglish \t"}) {
    EXPECT_TRUE(isEnglish(english)) << english;
  }
  for (const char* other : {"", "German", "English; French", "Englisch", "Eng lish", "Englishx"}) {
    EXPECT_FALSE(isEnglish(other)) << other;
  }
}

// LA as biblatex takes it: each language of a ";" list that is letters,
// spaces and hyphens alone, joined by " and "; anything else left out.
TEST(WrittenLanguages, OnlyWhatBiblatexTakes) {
  const std::pair<std::string, std::string> cases[] = {
      {"German", "German"},
      {"Serbo-Croatian", "Serbo-Croatian"},
      {" Old  Norse \t", "Old  Norse"},
      {"German; French", "German and French"},
      {"English; French", "English and French"},
      {"German;;French;", "German and French"},
      {"German & French", ""},
      {"German & French; Dutch", "Dutch"},
      {"Fran\xC3\xA7"
       "ais; Latin",
       "Latin"},
      {"German\\relax", ""},
      {"German{}", ""},
      {"Greek^^5c", ""},
      {"Klingon 2", ""},
      {"German\tSwiss", ""},
      {"English", ""},
      {" ENGLISH ", ""},
      {"English; ", ""},
      {"; ;", ""},
      {"", ""},
  };
  // One field string for every case, as a run reuses it record after record.
  std::string language = "Left over";
  for (const auto& [given, want] : cases) {
    writtenLanguages(given, language);
    EXPECT_EQ(language, want) << given;
  }
}

// A DT value of blanks names no document type: a book or series record
// without pages is then a whole book, as with no DT at all.
TEST(CompleteEntryType, BlankDocumentTypeIsNone) {
  for (const char* blanks : {" ", "   ", "\t", " \t "}) {
    for (const char publicationType : {'B', 'S'}) {
      EXPECT_EQ(completeEntryType(publicationType, blanks, false), EntryType::kBook)
          << "PT " << publicationType << " DT '" << blanks << "'";
      EXPECT_EQ(completeEntryType(publicationType, blanks, true), EntryType::kInCollection)
          << "PT " << publicationType << " DT '" << blanks << "' with pages";
    }
  }
}

}  // namespace
}  // namespace refloom
