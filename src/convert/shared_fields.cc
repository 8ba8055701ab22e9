// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/shared_fields.h"

#include <algorithm>
#include <cstring>

#include "text/ascii.h"
#include "text/case_rules.h"
#include "text/lines.h"

namespace refloom {

// Scans one separator at a time and returns a view into `names`, so nothing is copied and the
// caller's text must outlive the result.
FirstNames firstNames(std::string_view names, std::string_view separator, std::size_t maxNames) {
  if (maxNames == 0) return {names, false};
  std::size_t counted = 0;
  for (std::size_t at = 0;;) {
    // For the last name `end` is npos, and `substr` clamps the oversized length to what is left.
    const std::size_t end = names.find(separator, at);
    const std::string_view name = names.substr(at, end - at);
    if (name.find_first_not_of(" \t") != std::string_view::npos) ++counted;
    if (end == std::string_view::npos) return {names, false};
    // Reached only with a separator behind the last counted name. With a limit of 2, "A\nB\nC"
    // gives "A\nB" and true, while "A\nB\n" comes back whole and false, as only blanks follow.
    if (counted == maxNames) {
      const std::string_view rest = names.substr(end + separator.size());
      const bool more = rest.find_first_not_of(" \t\n") != std::string_view::npos;
      return more ? FirstNames{names.substr(0, end), true} : FirstNames{names, false};
    }
    at = end + separator.size();
  }
}

bool takeAuthorNames(std::string_view lines, std::string& author, std::size_t maxNames,
                     NameFinish finish) {
  const FirstNames first = firstNames(lines, "\n", maxNames);
  bool firstLine = true;
  forEachLine(first.names, [&](std::string_view name) {
    if (!firstLine) author.append(" and ");
    firstLine = false;
    // An offset, not a pointer: appending, here or in `finish`, may move the buffer of `author`.
    const std::size_t nameStart = author.size();
    author.append(name);
    lowerAuthor(author.data() + nameStart, name.size());
    if (finish != nullptr) finish(author, nameStart);
  });
  if (first.cut) author.append(kOthers);
  return first.cut;
}

// Swapping avoids copying the text, but leaves the record's former values in these slots of `raw`,
// so they can't be read as input afterwards.
void takeSharedValues(RawRecord& raw, ArticleRecord& record) {
  record.journal.swap(raw[Slot::kJournal]);
  record.title.swap(raw[Slot::kTitle]);
  record.abstract.swap(raw[Slot::kAbstract]);
  record.year.swap(raw[Slot::kYear]);
  record.volume.swap(raw[Slot::kVolume]);
  record.issue.swap(raw[Slot::kIssue]);
}

void takeSharedFields(RawRecord& raw, ArticleRecord& record, std::size_t maxNames) {
  takeSharedValues(raw, record);
  takeAuthorNames(raw[Slot::kAuthors], record.author, maxNames);
}

void takePages(std::string_view beginPage, std::string_view endPage, std::string& pages) {
  // `pages` keeps whatever it held before.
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
  // Appends in both cases: without an ID line nothing resets `keywords`, so it should come in
  // empty.
  keywords.append(raw[Slot::kAuthorKeywords]);
}

std::string_view monthPartOfDate(std::string_view date) {
  constexpr std::size_t kYearDigits = 4;
  if (date.size() < kYearDigits ||
      !std::all_of(date.begin(), date.begin() + kYearDigits, ascii::isDigit)) {
    return date;
  }
  // Must come before the next line, which reads the character after the year.
  if (date.size() == kYearDigits) return {};
  // Without a space there, as in "2025-03", the whole date is returned.
  return date[kYearDigits] == ' ' ? date.substr(kYearDigits + 1) : date;
}

void smartToLowerAfterFirst(std::string& field) {
  // The size check also keeps `size() - 1` from wrapping around on an empty field.
  if (field.size() > 1) smartToLower(field.data() + 1, field.size() - 1);
}

}  // namespace refloom
