// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/complete_fields.h"

#include <array>
#include <cstddef>

#include "base/ascii.h"
#include "bibtex/bibtex_text.h"

namespace refloom {

namespace {

using ascii::isBlank;
using ascii::isDigit;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return withoutTrailingBlanks(text);
}

// Whether the "; "-separated list `items` holds `item`.
bool listHolds(std::string_view items, std::string_view item) {
  while (!items.empty()) {
    const std::size_t end = items.find(';');
    if (trimmed(items.substr(0, end)) == item) return true;
    if (end == std::string_view::npos) break;
    items.remove_prefix(end + 1);
  }
  return false;
}

struct Month {
  std::string_view macro;
  std::string_view name;
};
constexpr std::array<Month, 12> kMonths = {{
    {"jan", "january"},
    {"feb", "february"},
    {"mar", "march"},
    {"apr", "april"},
    {"may", "may"},
    {"jun", "june"},
    {"jul", "july"},
    {"aug", "august"},
    {"sep", "september"},
    {"oct", "october"},
    {"nov", "november"},
    {"dec", "december"},
}};

}  // namespace

EntryType completeEntryType(char publicationType, std::string_view documentType, bool hasPageTags) {
  if (publicationType == 'J') return EntryType::kArticle;
  if (publicationType == 'C' || listHolds(documentType, "Proceedings Paper")) {
    return EntryType::kInProceedings;
  }
  if (publicationType == 'B' || publicationType == 'S') {
    const bool wholeBook =
        listHolds(documentType, "Book") || (trimmed(documentType).empty() && !hasPageTags);
    return wholeBook ? EntryType::kBook : EntryType::kInCollection;
  }
  return EntryType::kMisc;
}

std::string_view monthMacro(std::string_view publicationDate) {
  const std::string_view text = trimmed(publicationDate);
  const std::string_view word = text.substr(0, text.find_first_of(" -"));
  if (word.size() < 3 || word.size() > 9) return {};  // no month's name is shorter or longer
  for (const Month& month : kMonths) {
    if (ascii::equalsIgnoringCase(word, month.macro) ||
        ascii::equalsIgnoringCase(word, month.name)) {
      return month.macro;
    }
  }
  return {};
}

std::string_view earlyAccessYear(std::string_view year, std::string_view date) {
  if (const std::string_view given = trimmed(year); !given.empty()) return given;
  for (std::size_t at = 0; at + 4 <= date.size(); ++at) {
    if (isDigit(date[at]) && isDigit(date[at + 1]) && isDigit(date[at + 2]) &&
        isDigit(date[at + 3])) {
      return date.substr(at, 4);
    }
  }
  return {};
}

std::string_view firstIsbn(std::string_view isbns) {
  return trimmed(isbns.substr(0, isbns.find(';')));
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string bracedNames(std::string_view lines) {
  std::string out;
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    const std::string_view name = lines.substr(0, end);
    if (!trimmed(name).empty()) {
      if (!out.empty()) out.append(" and ");
      out.push_back('{');
      const std::size_t at = out.size();
      out.resize(at + escapedSize(name, EscapeStyle::kName));
      putEscaped(out.data() + at, name, EscapeStyle::kName);
      out.push_back('}');
    }
    if (end == std::string_view::npos) break;
    lines.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace refloom
