// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/entry_layout.h"

#include <algorithm>

namespace refloom {

namespace {

using R = ArticleRecord;
using T = EntryType;

// The default run: the fields of today's @article entries, in their order.
constexpr FieldLine kDefaultFields[] = {
    {"Journal", &R::journal},   {"Year", &R::year},
    {"Title", &R::title},       {"Author", &R::author, kEveryType, ValueForm::kNames},
    {"Keywords", &R::keywords}, {"Abstract", &R::abstract},
    {"Pages", &R::pages},       {"Volume", &R::volume},
    {"Issue", &R::issue},       {"Month", &R::month},
};
constexpr RecordText kDefaultEntryMakers[] = {&R::author};

constexpr EntryTypes kArticle = typeBit(T::kArticle);
constexpr EntryTypes kInBook = typeBit(T::kInProceedings) | typeBit(T::kInCollection);
constexpr EntryTypes kBook = typeBit(T::kBook);
constexpr EntryTypes kMisc = typeBit(T::kMisc);
constexpr EntryTypes kPrinted = kArticle | kInBook | kBook;  // all but misc

// Complete entries: BibTeX's standard field names, the names first, then
// where the work appeared, when, where in it, who published it, its
// identifiers, and what it is about. Each field goes only to the types whose
// biblatex data model has it (so no article carries a publisher or an ISBN,
// and no misc a volume); the accession number goes to `library`, which that
// data model has for every type and which no standard style prints. The
// title comes with its braces and the doi as a link, both escaped already.
constexpr FieldLine kFullFields[] = {
    {"author", &R::author, kEveryType, ValueForm::kNames},
    {"author", &R::groupAuthor, kEveryType, ValueForm::kEscapedNames},
    {"editor", &R::editor, kEveryType, ValueForm::kNames},
    {"title", &R::writtenTitle, kEveryType, ValueForm::kEscaped, &R::title},
    {"journal", &R::journal, kArticle},
    {"shortjournal", &R::shortJournal, kArticle},
    {"booktitle", &R::journal, kInBook},
    {"howpublished", &R::journal, kMisc},
    {"series", &R::series, kPrinted},
    {"year", &R::year},
    {"month", &R::monthMacro, kEveryType, ValueForm::kMacro},
    {"volume", &R::volume, kPrinted},
    {"number", &R::issue, kPrinted},
    {"pages", &R::pages, kPrinted},
    {"publisher", &R::publisher, kInBook | kBook},
    {"address", &R::address, kInBook | kBook},
    {"isbn", &R::isbn, kInBook | kBook},
    {"issn", &R::issn, kArticle},
    {"doi", &R::doi, kEveryType, ValueForm::kEscaped, nullptr, true},
    {"language", &R::language},
    {"keywords", &R::keywords},
    {"abstract", &R::abstract},
    {"library", &R::accession, kEveryType, ValueForm::kText, nullptr, true},
};
constexpr RecordText kFullEntryMakers[] = {&R::author, &R::groupAuthor, &R::title};

}  // namespace

const EntryLayout kDefaultLayout{kDefaultFields, kDefaultEntryMakers};
const EntryLayout kFullLayout{kFullFields, kFullEntryMakers};

bool yieldsEntry(const ArticleRecord& record, const EntryLayout& layout) {
  return std::any_of(layout.entryMakers.begin(), layout.entryMakers.end(),
                     [&](RecordText text) { return !(record.*text).empty(); });
}

}  // namespace refloom
