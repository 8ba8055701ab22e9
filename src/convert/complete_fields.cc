// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/complete_fields.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "bibtex/bibtex_text.h"
#include "convert/name_spelling.h"
#include "convert/shared_fields.h"
#include "text/ascii.h"
#include "text/lines.h"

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

// A generational suffix, which BibTeX wants between surname and given names.
bool isNameSuffix(std::string_view part) {
  if (part.ends_with('.')) part.remove_suffix(1);
  for (const std::string_view suffix : {"Jr", "Sr", "II", "III", "IV"}) {
    if (ascii::equalsIgnoringCase(part, suffix)) return true;
  }
  return false;
}

// Appends `parts` to `out`, the empty ones left out, a space between.
void appendSpaced(std::string& out, std::span<const std::string_view> parts) {
  bool first = true;
  for (const std::string_view part : parts) {
    if (part.empty()) continue;
    if (!first) out.push_back(' ');
    out.append(part);
    first = false;
  }
}

// Whether `name` is "Surname, Given Names" as BibTeX reads it already: one
// comma, a space after it, and no blank at its ends or beside the comma. Most
// names are, and are copied whole.
bool isPlainName(std::string_view name) {
  const std::size_t comma = name.find(',');
  return comma != std::string_view::npos && comma > 0 && comma + 2 < name.size() &&
         name[comma + 1] == ' ' && !isBlank(name[comma - 1]) && !isBlank(name[comma + 2]) &&
         !isBlank(name.front()) && !isBlank(name.back()) &&
         name.find(',', comma + 1) == std::string_view::npos;
}

// One full-form name as BibTeX reads it (see fullFormNames): its parts
// trimmed, and reordered when it has three or more.
void appendFullFormName(std::string& out, std::string_view name) {
  const std::size_t comma = name.find(',');
  if (comma == std::string_view::npos || name.find(',', comma + 1) == std::string_view::npos) {
    out.append(trimmed(name.substr(0, comma)));
    if (comma == std::string_view::npos) return;
    out.append(", ");
    out.append(trimmed(name.substr(comma + 1)));
    return;
  }
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t comma = name.find(',');
    parts.push_back(trimmed(name.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    name.remove_prefix(comma + 1);
  }
  out.append(parts[0]);
  out.append(", ");
  // From a pointer and a count, which every library's span takes.
  const std::span<const std::string_view> rest(parts.data() + 1, parts.size() - 1);
  if (parts.size() >= 3 && isNameSuffix(parts.back())) {
    out.append(parts.back());
    out.append(", ");
    appendSpaced(out, rest.first(rest.size() - 1));
    return;
  }
  appendSpaced(out, rest);
}

// What a DOI needs written as %XX, as a link and so that TeX reads no
// markup in it; empty for any other byte. With ^ encoded no ^^ sequence
// (TeX's way of writing any byte, \ { } among them) is left.
std::string_view percentEncoded(char byte) {
  switch (byte) {
    case '{':
      return "%7B";
    case '}':
      return "%7D";
    case '\\':
      return "%5C";
    case '%':
      return "%25";
    case '#':
      return "%23";
    case '^':
      return "%5E";
    case ' ':
      return "%20";
    default:
      return {};
  }
}

// Whether biblatex can take `name` as one language: it looks each up by
// name (\csname), where a byte other than an ASCII letter, a space or a
// hyphen may stop TeX ("German {\&} French": "Missing \endcsname").
bool isPlainLanguageName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char byte) {
    return ascii::isLetter(byte) || byte == ' ' || byte == '-';
  });
}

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
  const std::string_view text = monthPartOfDate(trimmed(publicationDate));
  const std::string_view word = text.substr(0, text.find_first_of(" -"));
  if (word.size() < 3 || word.size() > 9) return {};  // no month's name is shorter or longer
  // Every name begins with its macro, so the first three letters choose the
  // month and the rest need one comparison.
  const char start[] = {ascii::toLower(word[0]), ascii::toLower(word[1]), ascii::toLower(word[2])};
  for (const Month& month : kMonths) {
    if (month.macro[0] == start[0] && month.macro[1] == start[1] && month.macro[2] == start[2]) {
      return word.size() == 3 || ascii::equalsIgnoringCase(word, month.name) ? month.macro
                                                                             : std::string_view{};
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
    const std::string_view name = takeLine(lines);
    if (!trimmed(name).empty()) {
      if (!out.empty()) out.append(" and ");
      out.push_back('{');
      appendEscaped(out, name, EscapeStyle::kName);
      out.push_back('}');
    }
  }
  return out;
}

bool fullFormNames(std::string_view lines, std::string& out, std::string_view shortLines,
                   std::size_t maxNames) {
  out.clear();
  out.reserve(lines.size() + lines.size() / 2);
  const FirstNames first = firstNames(lines, "\n", maxNames);
  std::string spelt;
  forEachLine(first.names, [&](std::string_view name) {
    const std::string_view shortName = takeLine(shortLines);
    if (spellWithAccentsOf(name, shortName, spelt)) name = spelt;
    if (isPlainName(name)) {
      if (!out.empty()) out.append(" and ");
      out.append(name);
    } else if (!trimmed(name).empty()) {
      if (!out.empty()) out.append(" and ");
      appendFullFormName(out, name);
    }
  });
  if (first.cut) out.append(kOthers);
  return first.cut;
}

bool shortFormNames(std::string_view lines, std::string& out, std::size_t maxNames) {
  return takeAuthorNames(lines, out, maxNames, writeInitialsWithStops);
}

std::string editorNames(std::string_view names, std::size_t maxNames) {
  constexpr std::string_view kAnd = " and ";
  const FirstNames first = firstNames(names, kAnd, maxNames);
  std::string out;
  out.reserve(first.names.size() + first.names.size() / 4 + kOthers.size());
  for (std::string_view rest = first.names;;) {
    const std::size_t end = rest.find(kAnd);
    const std::size_t nameStart = out.size();
    out.append(rest.substr(0, end));
    writeInitialsWithStops(out, nameStart);
    if (end == std::string_view::npos) break;
    out.append(kAnd);
    rest.remove_prefix(end + kAnd.size());
  }
  if (first.cut) out.append(kOthers);
  return out;
}

std::string doiLink(std::string_view doi) {
  const std::string_view text = withoutTrailingBlanks(doi);
  // The bytes a link changes, looked up rather than tested one rule at a time.
  static const std::array<bool, 256> kChanged = [] {
    std::array<bool, 256> changed{};
    for (std::size_t byte = 0; byte < changed.size(); ++byte) {
      changed[byte] = isDropped(static_cast<unsigned char>(byte)) ||
                      !percentEncoded(static_cast<char>(byte)).empty();
    }
    return changed;
  }();
  const bool asItIs = std::none_of(text.begin(), text.end(), [](char byte) {
    return kChanged[static_cast<unsigned char>(byte)];
  });
  if (asItIs) return std::string{text};  // the usual DOI
  std::string out;
  for (const char byte : text) {
    if (isDropped(static_cast<unsigned char>(byte))) continue;
    const std::string_view encoded = percentEncoded(byte);
    if (encoded.empty()) {
      out.push_back(byte);
    } else {
      out.append(encoded);
    }
  }
  return out;
}

std::string pagesOfSpan(std::string_view span) {
  const std::string_view text = trimmed(span);
  std::string pages{text};
  const std::size_t hyphen = text.find('-');
  const bool range = hyphen != std::string_view::npos && hyphen > 0 && hyphen + 1 < text.size() &&
                     text[hyphen + 1] != '-';
  if (range) pages.insert(hyphen, 1, '-');
  return pages;
}

bool isEnglish(std::string_view language) {
  return ascii::equalsIgnoringCase(trimmed(language), "english");
}

void writtenLanguages(std::string_view language, std::string& out) {
  out.clear();
  if (isEnglish(language)) return;  // the usual record, at no cost
  for (;;) {
    const std::size_t end = language.find(';');
    const std::string_view name = trimmed(language.substr(0, end));
    if (isPlainLanguageName(name)) {
      if (!out.empty()) out.append(" and ");
      out.append(name);
    }
    if (end == std::string_view::npos) break;
    language.remove_prefix(end + 1);
  }
  if (isEnglish(out)) out.clear();
}

}  // namespace refloom
