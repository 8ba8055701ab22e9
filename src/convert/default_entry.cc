// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/default_entry.h"

#include <string_view>

#include "bibtex/citation_key.h"
#include "convert/shared_fields.h"

namespace refloom {

namespace {

// An article number (kept by the reader only in Physical Review) stands in
// for the first page unless a BP line follows it.
std::string_view firstPage(const RawRecord& raw) {
  if (raw.placeOf(Slot::kArticleNumber) > raw.placeOf(Slot::kBeginPage)) {
    return raw[Slot::kArticleNumber];
  }
  return raw[Slot::kBeginPage];
}

}  // namespace

void buildDefaultEntry(RawRecord& raw, ArticleRecord& record, const EntryChoices& choices) {
  takePages(firstPage(raw), raw[Slot::kEndPage], record.pages);
  takeKeywords(raw, record.keywords);
  record.month.assign(monthPartOfDate(raw[Slot::kPublicationDate]).substr(0, 3));
  takeSharedFields(raw, record, choices.maxNames);
  // The surname is copied before the title rule, which may change the title
  // it comes from; the key is formed once the year is known.
  record.key.assign(firstAuthorSurname(record.author));
  smartToLowerAfterFirst(record.keywords);
  smartToLowerAfterFirst(record.journal);
  smartToLowerAfterFirst(record.title);
  smartToLowerAfterFirst(record.month);
  formCitationKey(record.key, record.year);
}

}  // namespace refloom
