// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/default_entry.h"

#include <string_view>

#include "convert/shared_fields.h"
#include "bibtex/citation_key.h"

namespace refloom {

namespace {

constexpr std::string_view kPhysicalReview = "PHYSICAL REVIEW";

// An article number stands in for the first page only in Physical Review:
// when its AR line follows the SO line naming the journal, and no BP line
// follows it; otherwise the first page is BP's.
std::string_view firstPage(const RawRecord& raw) {
  const std::uint32_t articleNumberAt = raw.placeOf(Slot::kArticleNumber);
  const bool afterJournal = articleNumberAt > raw.placeOf(Slot::kJournal) &&
                            raw[Slot::kJournal].starts_with(kPhysicalReview);
  if (afterJournal && articleNumberAt > raw.placeOf(Slot::kBeginPage)) {
    return raw[Slot::kArticleNumber];
  }
  return raw[Slot::kBeginPage];
}

}  // namespace

void buildDefaultEntry(RawRecord& raw, ArticleRecord& record) {
  takePages(firstPage(raw), raw[Slot::kEndPage], record.pages);
  takeKeywords(raw, record.keywords);
  record.month.assign(std::string_view{raw[Slot::kPublicationDate]}.substr(0, 3));
  takeSharedFields(raw, record);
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
