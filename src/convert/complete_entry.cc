// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/complete_entry.h"

#include <string_view>

#include "convert/shared_fields.h"
#include "convert/complete_fields.h"
#include "bibtex/citation_key.h"

namespace refloom {

namespace {

// The surname for the key of a record without an author: that of the group
// author, then of the first editor (so an edited volume is known by its
// editor, as BibTeX's styles know it), then the title's first word.
std::string_view surnameWithoutAuthor(const RawRecord& raw, std::string_view title) {
  for (const std::string_view names :
       {raw[Slot::kGroupAuthors], raw[Slot::kBookGroupAuthors], raw[Slot::kEditors], title}) {
    if (const std::string_view surname = firstAuthorSurname(names); !surname.empty()) {
      return surname;
    }
  }
  return {};
}

char typeLetter(const RawRecord& raw) { return raw.type.empty() ? '\0' : raw.type[0]; }

// The entry type and the fields that only complete entries hold.
void takeCompleteFields(RawRecord& raw, ArticleRecord& record) {
  const std::string_view articleNumber = withoutTrailingBlanks(raw[Slot::kArticleNumber]);
  const bool hasPageTags =
      !raw[Slot::kBeginPage].empty() || !raw[Slot::kEndPage].empty() || !articleNumber.empty();
  record.type = completeEntryType(typeLetter(raw), raw[Slot::kDocumentType], hasPageTags);
  if (record.pages.empty()) record.pages.assign(articleNumber);
  if (record.year.empty()) {
    record.year.assign(earlyAccessYear(raw[Slot::kEarlyAccessYear], raw[Slot::kEarlyAccessDate]));
  }
  record.monthMacro.assign(monthMacro(raw[Slot::kPublicationDate]));
  // A proceedings volume or a book without its own source title is known by
  // its series.
  const bool inBook =
      record.type == EntryType::kInProceedings || record.type == EntryType::kInCollection;
  if (inBook && record.journal.empty()) {
    const std::string_view bookSeries = raw[Slot::kBookSeriesTitle];
    record.journal.assign(bookSeries.empty() ? raw[Slot::kSeries] : bookSeries);
  }
  record.editor.swap(raw[Slot::kEditors]);
  record.series.swap(raw[Slot::kSeries]);
  record.publisher.swap(raw[Slot::kPublisher]);
  record.address.swap(raw[Slot::kPublisherCity]);
  record.language.swap(raw[Slot::kLanguage]);
  record.isbn.assign(firstIsbn(raw[Slot::kIsbns]));
  record.issn.assign(withoutTrailingBlanks(raw[Slot::kIssn]));
  record.doi.assign(withoutTrailingBlanks(raw[Slot::kDoi]));
  record.accession.assign(withoutTrailingBlanks(raw[Slot::kAccessionNumber]));
  if (record.author.empty()) {
    record.groupAuthor = bracedNames(raw[Slot::kGroupAuthors]);
    if (record.groupAuthor.empty()) record.groupAuthor = bracedNames(raw[Slot::kBookGroupAuthors]);
  }
}

}  // namespace

void buildCompleteEntry(RawRecord& raw, ArticleRecord& record) {
  takePages(raw[Slot::kBeginPage], raw[Slot::kEndPage], record.pages);
  takeKeywords(raw, record.keywords);
  takeSharedFields(raw, record);
  // The surname is copied before the title rule, which may change the title
  // it comes from; the key is formed once the year is known.
  record.key.assign(record.author.empty() ? surnameWithoutAuthor(raw, record.title)
                                          : firstAuthorSurname(record.author));
  smartToLowerAfterFirst(record.keywords);
  smartToLowerAfterFirst(record.journal);
  smartToLowerAfterFirst(record.title);
  takeCompleteFields(raw, record);
  formCitationKey(record.key, record.year);
}

}  // namespace refloom
