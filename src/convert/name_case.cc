// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/name_case.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/ascii.h"
#include "text/words.h"

namespace refloom {

namespace {

// Lowered inside a name, a subtitle's first word too; kept where they begin or
// end it.
// Compared without ASCII case, so "FüR" matches "für" (a capital Ü is not an
// ASCII letter and stays as it is either way); "fur" is how exports spell it.
constexpr std::string_view kSmallWords[] = {
    "a",  "an",  "and",   "as",  "at",  "by",   "for", "from",       "in", "into",
    "of", "on",  "or",    "the", "to",  "with", "de",  "des",        "du", "la",
    "le", "les", "et",    "und", "der", "die",  "das", "f\xC3\xBCr", "y",  "di",
    "da", "del", "della", "do",  "dos", "van",  "von", "fur",
};

// Society, company and other names that an export gives in capitals and that
// are written with capitals of their own, in the form a person writes them.
// The first two rows are the common ones; the rest were found in the journal,
// series, publisher and place values of real exports where no abbreviation
// spells them.
constexpr std::string_view kKnownForms[] = {
    "IEEE",
    "ACM",
    "SPIE",
    "ASME",
    "AIAA",
    "AIP",
    "IOP",
    "ACS",
    "RSC",
    "IET",
    "OSA",
    "SIAM",
    "MDPI",
    "BMC",
    "EDP",
    "VCH",
    "GmbH",
    "AG",
    "BV",
    "NV",
    "USA",
    "UK",
    // companies, societies and institutions
    "KGaA",
    "SA",
    "AS",
    "KK",
    "KG",
    "mbH",
    "MIT",
    "NRC",
    "CSIC",
    "CSIRO",
    "UNED",
    "UNESP",
    "UCLA",
    "UECE",
    "FASEB",
    "EMBO",
    "FEMS",
    "SGM",
    "AIDS",
    "AIMS",
    "EMS",
    "IMS",
    "AAAI",
    "IWA",
    "IOS",
    "IGI",
    "SAI",
    "MYU",
    "GESIS",
    "APSCE",
    "AAPHD",
    "EDIS",
    "JMLR",
    "MAIK",
    // conferences
    "ECC",
    "ICER",
    "ICCE",
    "ICALT",
    "ICIET",
    "IDC",
    "HCI",
    "HCII",
    "CIKM",
    "IROS",
    "RSJ",
    "OCCE",
    "FIE",
    "MUC",
    "ERF",
    "TIPT",
    "CHI",
    // places
    "DC",
};

// Lowered also as the part of a word after a hyphen: "MICRO-AND NANO-" is
// "Micro- and Nano-", where an article after a hyphen begins a subtitle
// ("Chemistry-An Asian Journal").
constexpr std::string_view kConjunctions[] = {"and", "or", "und", "et", "y"};

bool isWordByte(char c) { return ascii::isLetterOrHighByte(c) || ascii::isDigit(c); }

// An ampersand joins parts as a hyphen does: "R&D" is two initials, not a
// word "R&d".
bool isPartBreak(char c) { return c == '-' || c == '/' || c == '\'' || c == '&'; }

// `span` less the bytes at its ends that are not letters or digits.
Span coreOf(std::string_view value, Span span) {
  while (span.begin < span.end && !isWordByte(value[span.begin])) ++span.begin;
  while (span.end > span.begin && !isWordByte(value[span.end - 1])) --span.end;
  return span;
}

bool hasLetterOrDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), isWordByte);
}

std::vector<Span> wordsOf(std::string_view value) {
  std::vector<Span> words;
  forEachWord(value, [&](Span word) { words.push_back(word); });
  return words;
}

// Orders texts by their bytes with ASCII letters lowered: texts equal
// without case stand together.
bool lessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(ascii::toLower(x)) <
           static_cast<unsigned char>(ascii::toLower(y));
  });
}

// The words of the abbreviation spelt with two or more capitals ("IEEE",
// "PLoS", and "JOM" of an abbreviation "JOM", which is in capitals because
// the name is), sorted without case so that a part is looked up rather than
// compared with each: a long abbreviation has thousands. Of words equal
// without case the first in the abbreviation stands first.
class Acronyms {
 public:
  explicit Acronyms(std::string_view abbreviation) {
    std::size_t at = 0;
    while (at < abbreviation.size()) {
      if (!isWordByte(abbreviation[at])) {
        ++at;
        continue;
      }
      std::size_t end = at;
      while (end < abbreviation.size() && isWordByte(abbreviation[end])) ++end;
      const std::string_view word = abbreviation.substr(at, end - at);
      if (ascii::countUpper(word) >= 2) sorted_.push_back(word);
      at = end;
    }
    std::stable_sort(sorted_.begin(), sorted_.end(), lessIgnoringCase);
  }
  // The form of `text` in the abbreviation, empty when it spells none.
  std::string_view formOf(std::string_view text) const {
    const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), text, lessIgnoringCase);
    if (found == sorted_.end() || !ascii::equalsIgnoringCase(*found, text)) return {};
    return *found;
  }

 private:
  std::vector<std::string_view> sorted_;
};

template <typename Forms>
std::string_view formIn(const Forms& forms, std::string_view text) {
  for (std::string_view form : forms) {
    if (ascii::equalsIgnoringCase(form, text)) return form;
  }
  return {};
}

// For each size of form, the first bytes its forms begin with (ASCII letters
// without case, one bit each, and one bit for any other byte), so that a
// word no form can match skips the table.
using FormSketch = std::array<std::uint32_t, 32>;
constexpr std::uint32_t sketchBit(char first) {
  return ascii::isLetter(first) ? 1u << (ascii::toLower(first) - 'a') : 1u << 26;
}
template <std::size_t N>
constexpr FormSketch sketchOf(const std::string_view (&forms)[N]) {
  FormSketch sketch{};
  for (const std::string_view form : forms) {
    if (form.empty() || form.size() >= sketch.size()) {
      sketch.fill(~0u);  // sizes the sketch cannot tell apart: always look
      return sketch;
    }
    sketch[form.size()] |= sketchBit(form[0]);
  }
  return sketch;
}
bool mayHold(const FormSketch& sketch, std::string_view text) {
  return !text.empty() && text.size() < sketch.size() &&
         (sketch[text.size()] & sketchBit(text[0])) != 0;
}

template <std::size_t N>
std::string_view formInTable(const std::string_view (&forms)[N], const FormSketch& sketch,
                             std::string_view text) {
  return mayHold(sketch, text) ? formIn(forms, text) : std::string_view{};
}

constexpr FormSketch kSmallWordSketch = sketchOf(kSmallWords);
constexpr FormSketch kKnownFormSketch = sketchOf(kKnownForms);

bool isSmallWord(std::string_view text) {
  return !formInTable(kSmallWords, kSmallWordSketch, text).empty();
}

// II to XXXIX: up to three X, then a numeral from I to IX; I alone is a word.
bool isRomanNumeral(std::string_view text) {
  if (text.empty() || text.find_first_not_of("IVX") != std::string_view::npos) return false;
  static constexpr std::string_view kUnits[] = {"",  "I",  "II",  "III",  "IV",
                                                "V", "VI", "VII", "VIII", "IX"};
  std::size_t tens = 0;
  while (tens < 3 && tens < text.size() && text[tens] == 'X') ++tens;
  const std::string_view units = text.substr(tens);
  return text != "I" && !text.empty() &&
         std::find(std::begin(kUnits), std::end(kUnits), units) != std::end(kUnits);
}

void lowerAll(std::string& out, Span span) {
  for (std::size_t at = span.begin; at < span.end; ++at) out[at] = ascii::toLower(out[at]);
}

// The default for one part: its first letter kept unless a digit comes right
// before it, every other letter lowered.
void capitalisePart(std::string& out, Span part) {
  bool first = true;
  for (std::size_t at = part.begin; at < part.end; ++at) {
    const char c = out[at];
    const bool afterDigit = at > part.begin && ascii::isDigit(out[at - 1]);
    if (ascii::isLetterOrHighByte(c)) {
      if (!first || afterDigit) out[at] = ascii::toLower(c);
      first = false;
    }
  }
}

void copyForm(std::string& out, Span span, std::string_view form) {
  std::copy(form.begin(), form.end(), out.begin() + static_cast<std::ptrdiff_t>(span.begin));
}

// Counts the parentheses open before each position, as the words are visited
// in order.
class ParenthesisDepth {
 public:
  explicit ParenthesisDepth(std::string_view value) : value_(value) {}
  bool insideAt(std::size_t position) {
    for (; scanned_ < position; ++scanned_) {
      if (value_[scanned_] == '(') ++depth_;
      if (value_[scanned_] == ')' && depth_ > 0) --depth_;
    }
    return depth_ > 0;
  }

 private:
  std::string_view value_;
  std::size_t scanned_ = 0;
  std::size_t depth_ = 0;
};

struct NameRules {
  std::string_view value;
  Acronyms acronyms;
};

// One part of a word: the text between hyphens, slashes and apostrophes.
void casePart(std::string& out, const NameRules& rules, Span part, char breakBefore,
              bool endsWord) {
  const bool afterApostrophe = breakBefore == '\'';
  const bool afterHyphen = breakBefore == '-';
  const std::string_view text = textOf(rules.value, part);
  std::string_view form = rules.acronyms.formOf(text);
  if (form.empty()) form = knownForm(text);
  if (!form.empty()) return copyForm(out, part, form);
  if (isRomanNumeral(text)) return;
  // "WOMEN'S", "DON'T": a short ending after an apostrophe is no new word.
  if (afterApostrophe && endsWord && part.size() <= 2) return lowerAll(out, part);
  if (afterHyphen && endsWord && !formIn(kConjunctions, text).empty()) return lowerAll(out, part);
  capitalisePart(out, part);
}

void caseWordParts(std::string& out, const NameRules& rules, Span word, ParenthesisDepth& depth) {
  std::size_t at = word.begin;
  char breakBefore = ' ';
  while (at <= word.end) {
    std::size_t end = at;
    while (end < word.end && !isPartBreak(rules.value[end])) ++end;
    const Span part = coreOf(rules.value, {at, end});
    if (part.size() > 0 && !depth.insideAt(part.begin)) {
      casePart(out, rules, part, breakBefore, coreOf(rules.value, {end, word.end}).size() == 0);
    }
    if (end == word.end) break;
    breakBefore = rules.value[end];
    at = end + 1;
  }
}

}  // namespace

std::string_view knownForm(std::string_view word) {
  return formInTable(kKnownForms, kKnownFormSketch, word);
}

std::string nameCase(std::string_view value, std::string_view journalAbbreviation) {
  std::string out(value);
  if (ascii::holdsLower(value)) return out;
  const NameRules rules{value, Acronyms(journalAbbreviation)};
  std::vector<Span> words = wordsOf(value);
  std::erase_if(words, [&](Span word) { return !hasLetterOrDigit(textOf(value, word)); });
  ParenthesisDepth depth(value);
  for (std::size_t index = 0; index < words.size(); ++index) {
    const Span word = words[index];
    const Span core = coreOf(value, word);
    const bool beginsTitle = index == 0;
    const bool endsTitle = index + 1 == words.size();
    if (!beginsTitle && !endsTitle && !depth.insideAt(core.begin) &&
        isSmallWord(textOf(value, core))) {
      lowerAll(out, core);
      continue;
    }
    caseWordParts(out, rules, word, depth);
  }
  return out;
}

namespace {

// Eight bytes of `text` from `at`, or from as near it as eight bytes fit;
// a text shorter than eight bytes whole.
std::uint64_t eightBytesAt(std::string_view text, std::size_t at) {
  std::uint64_t bytes = 0;
  if (text.size() >= sizeof bytes) {
    std::memcpy(&bytes, text.data() + std::min(at, text.size() - sizeof bytes), sizeof bytes);
    return bytes;
  }
  for (const char c : text) bytes = bytes << 8 | static_cast<unsigned char>(c);
  return bytes;
}

std::uint64_t mixed(std::uint64_t hash, std::uint64_t bytes) {
  hash = (hash ^ bytes) * 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 32);
}

}  // namespace

std::size_t NameCaseMemo::slotOf(std::string_view value, std::string_view journalAbbreviation) {
  // A slot is chosen by the sizes and the first and last eight bytes of the
  // name and of the abbreviation: texts that share these are rare, and then
  // share a slot at worst (each entry holds its texts whole). Hashing every
  // byte would cost more than the look itself.
  const std::size_t valueEnd = value.size() > 8 ? value.size() - 8 : 0;
  const std::size_t abbreviationEnd =
      journalAbbreviation.size() > 8 ? journalAbbreviation.size() - 8 : 0;
  std::uint64_t hash = value.size() << 16 | journalAbbreviation.size();
  hash = mixed(hash, eightBytesAt(value, 0));
  hash = mixed(hash, eightBytesAt(value, valueEnd));
  hash = mixed(hash, eightBytesAt(journalAbbreviation, 0));
  hash = mixed(hash, eightBytesAt(journalAbbreviation, abbreviationEnd));
  return hash % kEntries;
}

void NameCaseMemo::prefetch(std::string_view value, std::string_view journalAbbreviation) const {
  if (value.empty()) return;
  const Entry& entry = entries_[slotOf(value, journalAbbreviation)];
  const char* const bytes = reinterpret_cast<const char*>(&entry);
  for (std::size_t line = 0; line < sizeof entry; line += 64) __builtin_prefetch(bytes + line);
}

void NameCaseMemo::apply(std::string& value, std::string_view journalAbbreviation) {
  if (value.size() > kLongestRemembered || journalAbbreviation.size() > kLongestRemembered) {
    value = nameCase(value, journalAbbreviation);
    return;
  }
  // A value in its own case is remembered like any other (nameCase gives it
  // back as it is): looking it up costs less than looking at its letters.
  Entry& entry = entries_[slotOf(value, journalAbbreviation)];
  if (!entry.holds(value, journalAbbreviation)) {
    entry.hold(value, journalAbbreviation, nameCase(value, journalAbbreviation));
  }
  value.assign(entry.name());
}

bool NameCaseMemo::Entry::holds(std::string_view value, std::string_view abbreviation) const {
  if (!used || valueSize != value.size() || abbreviationSize != abbreviation.size()) return false;
  const std::string_view text = texts();
  return text.substr(0, valueSize) == value &&
         text.substr(valueSize, abbreviationSize) == abbreviation;
}

void NameCaseMemo::Entry::hold(std::string_view value, std::string_view abbreviation,
                               std::string_view name) {
  valueSize = static_cast<std::uint32_t>(value.size());
  abbreviationSize = static_cast<std::uint32_t>(abbreviation.size());
  nameSize = static_cast<std::uint32_t>(name.size());
  used = true;
  const std::size_t size = value.size() + abbreviation.size() + name.size();
  char* at = shortTexts.data();
  if (size > kShortTexts) {
    longTexts.resize(size);
    at = longTexts.data();
  }
  for (const std::string_view text : {value, abbreviation, name}) {
    std::copy(text.begin(), text.end(), at);
    at += text.size();
  }
}

}  // namespace refloom
