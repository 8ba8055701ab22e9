// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/article_record.h"

namespace refloom {

// Resets a record through one list of pointers to its strings; a string field added to
// ArticleRecord but not listed here would carry over into the next record.
void ArticleRecord::clear() {
  for (std::string* field :
       {&key,    &journal, &title,        &author,     &keywords,  &abstract,
        &year,   &month,   &volume,       &issue,      &pages,     &groupAuthor,
        &editor, &series,  &shortJournal, &monthMacro, &publisher, &address,
        &isbn,   &issn,    &doi,          &language,   &accession, &writtenTitle}) {
    field->clear();
  }
  // Not a string, so the loop cannot reset it.
  type = EntryType::kArticle;
}

}  // namespace refloom
