// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "driver/shared_fields.h"

#include <algorithm>
#include <cstring>

#include "casing/case_rules.h"

namespace refloom {

namespace {

constexpr std::string_view kNameSeparator = " and ";

// Joins the names of `names` (one a line) with " and ", each through the
// author rule. Done in place, from the last name back, so that a huge
// author field is never held twice.
void joinAuthorNames(std::string& names) {
  std::size_t breaks = static_cast<std::size_t>(std::count(names.begin(), names.end(), '\n'));
  std::size_t end = names.size();  // of the current name in the text as read
  names.resize(end + breaks * (kNameSeparator.size() - 1));
  for (;;) {
    const std::size_t start = breaks == 0 ? 0 : names.rfind('\n', end - 1) + 1;
    // Each separator before this name adds its size less the newline's.
    char* to = names.data() + start + breaks * (kNameSeparator.size() - 1);
    std::memmove(to, names.data() + start, end - start);
    lowerAuthor(to, end - start);
    if (breaks == 0) return;
    to -= kNameSeparator.size();
    std::memcpy(to, kNameSeparator.data(), kNameSeparator.size());
    end = start - 1;
    --breaks;
  }
}

}  // namespace

void takeSharedFields(RawRecord& raw, ArticleRecord& record) {
  record.journal.swap(raw[Slot::kJournal]);
  record.title.swap(raw[Slot::kTitle]);
  record.abstract.swap(raw[Slot::kAbstract]);
  record.year.swap(raw[Slot::kYear]);
  record.volume.swap(raw[Slot::kVolume]);
  record.issue.swap(raw[Slot::kIssue]);
  record.author.swap(raw[Slot::kAuthors]);
  joinAuthorNames(record.author);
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

void smartToLowerAfterFirst(std::string& field) {
  if (field.size() > 1) smartToLower(field.data() + 1, field.size() - 1);
}

}  // namespace refloom
