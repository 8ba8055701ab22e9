// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/shared_fields.h"

#include <algorithm>
#include <cstring>

#include "text/ascii.h"
#include "text/case_rules.h"

namespace refloom {

void takeAuthorNames(std::string_view lines, std::string& author) {
  for (;;) {
    const std::size_t end = lines.find('\n');
    const std::string_view name = lines.substr(0, end);
    const std::size_t nameStart = author.size();
    author.append(name);
    lowerAuthor(author.data() + nameStart, name.size());
    if (end == std::string_view::npos) return;
    author.append(" and ");
    lines.remove_prefix(end + 1);
  }
}

void takeSharedValues(RawRecord& raw, ArticleRecord& record) {
  record.journal.swap(raw[Slot::kJournal]);
  record.title.swap(raw[Slot::kTitle]);
  record.abstract.swap(raw[Slot::kAbstract]);
  record.year.swap(raw[Slot::kYear]);
  record.volume.swap(raw[Slot::kVolume]);
  record.issue.swap(raw[Slot::kIssue]);
}

void takeSharedFields(RawRecord& raw, ArticleRecord& record) {
  takeSharedValues(raw, record);
  takeAuthorNames(raw[Slot::kAuthors], record.author);
}

void takePages(std::string_view beginPage, std::string_view endPage, std::string& pages) {
  if (beginPage.empty()) return;
  pages.assign(beginPage);
  if (!endPage.empty()) {
    pages.append("--");
    pages.append(endPage);
  }
}

void takeKeywords(const RawRecord& raw, std::string& keywords) {
  if (raw.has(Slot::kIndexKeywords)) {
    keywords.assign(raw[Slot::kIndexKeywords]);
    keywords.append("; ");
  }
  keywords.append(raw[Slot::kAuthorKeywords]);
}

std::string_view monthPartOfDate(std::string_view date) {
  constexpr std::size_t kYearDigits = 4;
  if (date.size() < kYearDigits ||
      !std::all_of(date.begin(), date.begin() + kYearDigits, ascii::isDigit)) {
    return date;
  }
  if (date.size() == kYearDigits) return {};
  return date[kYearDigits] == ' ' ? date.substr(kYearDigits + 1) : date;
}

void smartToLowerAfterFirst(std::string& field) {
  if (field.size() > 1) smartToLower(field.data() + 1, field.size() - 1);
}

}  // namespace refloom
