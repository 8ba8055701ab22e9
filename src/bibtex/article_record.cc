// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/article_record.h"

#include <algorithm>

#include "bibtex/entry_layout.h"

namespace refloom {

void ArticleRecord::clear() {
  for (std::string* field :
       {&key,    &journal, &title,        &author,     &keywords,  &abstract,
        &year,   &month,   &volume,       &issue,      &pages,     &groupAuthor,
        &editor, &series,  &shortJournal, &monthMacro, &publisher, &address,
        &isbn,   &issn,    &doi,          &language,   &accession, &writtenTitle}) {
    field->clear();
  }
  type = EntryType::kArticle;
}

bool yieldsEntry(const ArticleRecord& record, const EntryLayout& layout) {
  return std::any_of(layout.entryMakers.begin(), layout.entryMakers.end(),
                     [&](RecordText text) { return !(record.*text).empty(); });
}

}  // namespace refloom
