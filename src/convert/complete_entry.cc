// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/complete_entry.h"

#include <string_view>

#include "bibtex/bibtex_text.h"
#include "bibtex/citation_key.h"
#include "convert/complete_fields.h"
#include "convert/name_case.h"
#include "convert/shared_fields.h"
#include "convert/title_capitals.h"
#include "text/ascii.h"
#include "text/case_rules.h"

namespace refloom {

namespace {

// The surname for the key of a record without an author: that of the group
// author, then of the first editor (so an edited volume is known by its
// editor, as BibTeX's styles know it), then the title's first word, then
// the first book author (a record with none of the others gave no entry
// before book authors were read, so no earlier key changes).
std::string_view surnameWithoutAuthor(const RawRecord& raw, std::string_view title) {
  for (const std::string_view names : {raw[Slot::kGroupAuthors], raw[Slot::kBookGroupAuthors],
                                       raw[Slot::kEditors], title, raw[Slot::kBookAuthors]}) {
    if (const std::string_view surname = firstAuthorSurname(names); !surname.empty()) {
      return surname;
    }
  }
  return {};
}

char typeLetter(const RawRecord& raw) { return raw.type.empty() ? '\0' : raw.type[0]; }

// The surname for the key from AU's names as the author rule leaves them:
// the first line is enough unless it holds no word.
// The key itself holds the names while the surname is found, so that no
// record needs storage of its own for them.
void takeKeySurname(std::string_view shortNames, std::string& key) {
  key.assign(shortNames.substr(0, shortNames.find('\n')));
  if (firstAuthorSurname(key).empty()) {
    key.clear();
    takeAuthorNames(shortNames, key);
  } else {
    lowerAuthor(key);
  }
  const std::string_view surname = firstAuthorSurname(key);
  const std::size_t offset = static_cast<std::size_t>(surname.data() - key.data());
  key.erase(offset + surname.size()).erase(0, offset);
}

// The author field: AF's names when they are in full form (hold a
// lower-case letter), with AU's accents, else AU's with initials written
// with full stops; a record without either takes its book authors likewise,
// BF over BA. At most `maxNames` names (0: all). The surname for the key
// comes from AU as in the default run, and for a record without AU from its
// other names or its title (before the title changes). Returns whether
// names were left out.
bool takeAuthorsAndKeySurname(const RawRecord& raw, ArticleRecord& record, std::size_t maxNames) {
  const std::string_view shortNames = raw[Slot::kAuthors];
  const std::string_view fullNames = raw[Slot::kFullAuthors];
  const bool inFullForm = ascii::holdsLower(fullNames);
  if (inFullForm || !shortNames.empty()) {
    const bool cut = inFullForm ? fullFormNames(fullNames, record.author, shortNames, maxNames)
                                : shortFormNames(shortNames, record.author, maxNames);
    if (shortNames.empty()) {
      record.key.assign(surnameWithoutAuthor(raw, record.title));
    } else {
      takeKeySurname(shortNames, record.key);
    }
    return cut;
  }
  record.key.assign(surnameWithoutAuthor(raw, record.title));
  const std::string_view bookShortNames = raw[Slot::kBookAuthors];
  if (ascii::holdsLower(raw[Slot::kBookFullAuthors])) {
    return fullFormNames(raw[Slot::kBookFullAuthors], record.author, bookShortNames, maxNames);
  }
  return shortFormNames(bookShortNames, record.author, maxNames);
}

// The title as written, with LaTeX's quotes: a title in its own case with
// braces around the capitals a style would lower; one in capitals by the
// title rule, with the function words of journal names. Either comes
// escaped.
void protectTitle(ArticleRecord& record) {
  writeTexQuotes(record.title);
  if (hasOwnCase(record.title)) {
    protectedTitle(record.title, record.writtenTitle);
    return;
  }
  smartToLowerAfterFirst(record.title);
  titleInCapitals(record.title, record.writtenTitle);
}

// Journal, book, series, publisher and place names in the case a person
// writes them, guided by the journal's abbreviation. The names repeat from
// record to record, so they are remembered (one memory a thread).
NameCaseMemo& nameMemo() {
  static thread_local NameCaseMemo memo;
  return memo;
}

void caseNames(const RawRecord& raw, ArticleRecord& record) {
  NameCaseMemo& memo = nameMemo();
  const std::string_view abbreviation = raw[Slot::kJournalAbbreviation];
  for (std::string* name : {&record.journal, &record.series, &record.publisher, &record.address}) {
    if (!name->empty()) memo.apply(*name, abbreviation);
  }
}

void prefetchNames(const RawRecord& raw) {
  const NameCaseMemo& memo = nameMemo();
  const std::string_view abbreviation = raw[Slot::kJournalAbbreviation];
  for (const Slot name : {Slot::kJournal, Slot::kSeries, Slot::kPublisher, Slot::kPublisherCity}) {
    memo.prefetch(raw[name], abbreviation);
  }
}

// The pages: BP and EP, else the page span, else the article number. An end
// page "+" (the export's "and later pages") follows the first page: "3+".
void takeCompletePages(RawRecord& raw, ArticleRecord& record) {
  const std::string_view endPage = raw[Slot::kEndPage];
  if (withoutTrailingBlanks(endPage) == "+" && !raw[Slot::kBeginPage].empty()) {
    record.pages.assign(raw[Slot::kBeginPage]).push_back('+');
    return;
  }
  takePages(raw[Slot::kBeginPage], endPage, record.pages);
  if (record.pages.empty()) record.pages = pagesOfSpan(raw[Slot::kPageSpan]);
  if (record.pages.empty()) {
    record.pages.assign(withoutTrailingBlanks(raw[Slot::kArticleNumber]));
  }
}

// The entry type and the fields that only complete entries hold.
void takeCompleteFields(RawRecord& raw, ArticleRecord& record, std::size_t maxNames) {
  const bool hasPageTags = !raw[Slot::kBeginPage].empty() || !raw[Slot::kEndPage].empty() ||
                           !withoutTrailingBlanks(raw[Slot::kArticleNumber]).empty() ||
                           !withoutTrailingBlanks(raw[Slot::kPageSpan]).empty();
  record.type = completeEntryType(typeLetter(raw), raw[Slot::kDocumentType], hasPageTags);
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
  record.editor = editorNames(raw[Slot::kEditors], maxNames);
  record.series.swap(raw[Slot::kSeries]);
  record.publisher.swap(raw[Slot::kPublisher]);
  record.address.swap(raw[Slot::kPublisherCity]);
  caseNames(raw, record);
  record.shortJournal.swap(raw[Slot::kJournalAbbreviation]);
  writtenLanguages(raw[Slot::kLanguage], record.language);
  record.isbn.assign(firstIsbn(raw[Slot::kIsbns]));
  record.issn.assign(withoutTrailingBlanks(raw[Slot::kIssn]));
  record.doi = doiLink(raw[Slot::kDoi]);
  record.accession.assign(withoutTrailingBlanks(raw[Slot::kAccessionNumber]));
  if (record.author.empty()) {
    record.groupAuthor = bracedNames(raw[Slot::kGroupAuthors]);
    if (record.groupAuthor.empty()) record.groupAuthor = bracedNames(raw[Slot::kBookGroupAuthors]);
  }
}

// A list of authors cut short keeps the record's group author (CA) in front
// of its names, as the paper is known by it: the whole field is then the
// group author's value (escaped, braced names).
void putGroupAuthorInFront(const RawRecord& raw, ArticleRecord& record) {
  std::string names = bracedNames(raw[Slot::kGroupAuthors]);
  if (names.empty()) return;
  names.append(" and ");
  appendEscaped(names, record.author, EscapeStyle::kName);
  record.groupAuthor.swap(names);
  record.author.clear();
}

}  // namespace

void buildCompleteEntry(RawRecord& raw, ArticleRecord& record, const EntryChoices& choices) {
  prefetchNames(raw);
  takeCompletePages(raw, record);
  takeKeywords(raw, record.keywords);
  takeSharedValues(raw, record);
  // the key is formed once the year is known
  const bool namesCut = takeAuthorsAndKeySurname(raw, record, choices.maxNames);
  smartToLowerAfterFirst(record.keywords);
  protectTitle(record);
  takeCompleteFields(raw, record, choices.maxNames);
  if (namesCut) putGroupAuthorInFront(raw, record);
  formCitationKey(record.key, record.year);
}

}  // namespace refloom
