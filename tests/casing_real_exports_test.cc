// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The title braces and the name case on every record of the real exports,
// judged from the outside: what a sentence-case style leaves of each title,
// and the words of each name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bibtex/bibtex_text.h"
#include "convert/name_case.h"
#include "convert/title_capitals.h"
#include "test_support.h"
#include "text/ascii.h"
#include "text_escapes.h"

namespace refloom {
namespace {

namespace fs = std::filesystem;

using Record = std::map<std::string, std::string>;

// The tags of each record, continuation lines joined by a space; enough of
// the format for these values, read without the converter's reader.
std::vector<Record> recordsOf(std::string_view bytes) {
  // With the byte order mark left in, the first line's tag would be read from the mark's bytes.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::vector<Record> records;
  Record record;
  std::string last;
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    std::string_view line = bytes.substr(0, end);
    // The last line may lack its newline. For a final "ER", end is 2 and the clamp removes 2
    // bytes, not 3, since removing more than the view holds is undefined.
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with("null")) line.remove_prefix(4);
    if (line.starts_with(' ')) {
      // A continuation is added only to a tag that has a value in this record; after an empty tag
      // or an ER line it is dropped. The clamp to the line's size keeps substr from throwing on
      // lines shorter than three bytes.
      if (record.count(last) != 0)
        record[last].append(" ").append(line.substr(std::min<std::size_t>(3, line.size())));
      continue;
    }
    last = std::string(line.substr(0, 2));
    if (last == "ER") {
      // A record is stored only at its ER line, so tags after the last ER are discarded. The clear
      // gives the moved-from map a known empty state for the next record.
      records.push_back(std::move(record));
      record.clear();
    } else if (line.size() > 3) {
      record[last] = std::string(line.substr(3));
    }
  }
  return records;
}

// The words are views into the text, so the caller must keep its string alive while using them.
std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && ascii::isBlank(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !ascii::isBlank(text[end])) ++end;
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// The escape of a byte starting at `at` of `value`, or 0 when there is none.
std::size_t escapeAt(std::string_view value, std::size_t at, char* byte) {
  // The first entry that matches wins, so the table's order matters if one escape begins another.
  for (const testing::TextEscape& entry : testing::kTextEscapes) {
    if (value.substr(at).starts_with(entry.escape)) {
      *byte = entry.byte;
      return entry.escape.size();
    }
  }
  return 0;
}

// What a style that sets titles in sentence case prints of a field value, as
// BibTeX's change.case$ does: letters outside braces are lowered except the
// first and the first after a colon and white space; escapes print their byte.
std::string printedInSentenceCase(std::string_view value) {
  // For example, "A {GMR} Study: The End" prints "A GMR study: The end". Braces print nothing and
  // an escape prints one byte, which lets the caller compare the length with the title's.
  std::string printed;
  int depth = 0;
  bool afterColon = false;
  for (std::size_t at = 0; at < value.size();) {
    char byte = 0;
    if (const std::size_t size = escapeAt(value, at, &byte)) {
      printed.push_back(byte);
      afterColon = false;
      at += size;
      continue;
    }
    const char c = value[at];
    if (c == '{' || c == '}') {
      depth += c == '{' ? 1 : -1;
      ++at;
      continue;
    }
    // Position 0 is that of the field value, not of the printed text: a letter after a leading
    // escape is not the first and is lowered.
    const bool kept = at == 0 || (afterColon && ascii::isSpace(value[at - 1]));
    printed.push_back(depth == 0 && !kept ? ascii::toLower(c) : c);
    if (c == ':') afterColon = true;
    // White space keeps the colon in force and any other character ends it, so "a: B" keeps its B.
    // Braces never get here and leave the flag as it is.
    if (c != ':' && !ascii::isSpace(c)) afterColon = false;
    ++at;
  }
  return printed;
}

// A capital at the start of a word or after a hyphen does not count: "NiFe" and "3D" qualify,
// "Spin-Valve" does not.
bool hasCapitalAfterLetterOrDigit(std::string_view word) {
  for (std::size_t at = 1; at < word.size(); ++at) {
    const char before = word[at - 1];
    if (ascii::isUpper(word[at]) && (ascii::isLetter(before) || ascii::isDigit(before)))
      return true;
  }
  return false;
}

// A word made of marks alone comes back empty, so callers must not read its first byte unchecked.
std::string_view withoutEndMarks(std::string_view word) {
  constexpr std::string_view kMarks = "()[]\"'.,;:!?";
  while (!word.empty() && kMarks.find(word.front()) != std::string_view::npos)
    word.remove_prefix(1);
  while (!word.empty() && kMarks.find(word.back()) != std::string_view::npos) word.remove_suffix(1);
  return word;
}

// Fewer than three quarters of the words of four or more ASCII letters begin
// with a capital.
bool inSentenceCase(std::string_view title) {
  int counted = 0;
  int capitalised = 0;
  for (std::string_view word : wordsOf(title)) {
    word = withoutEndMarks(word);
    if (word.empty() || !ascii::isLetter(word[0])) continue;
    if (std::count_if(word.begin(), word.end(), ascii::isLetter) < 4) continue;
    ++counted;
    capitalised += ascii::isUpper(word[0]) ? 1 : 0;
  }
  // Two capitals in four counted words give 8 < 12, sentence case; three give 12 < 12, which is
  // not. With no counted word, 0 < 0 is false as well.
  return capitalised * 4 < counted * 3;
}

bool isSmallWord(std::string_view word) {
  static constexpr std::string_view kSmall[] = {
      "a",   "an",  "and", "as",   "at", "by",  "for", "from",  "in", "into", "of",  "on",
      "or",  "the", "to",  "with", "de", "des", "du",  "la",    "le", "les",  "et",  "und",
      "der", "die", "das", "y",    "di", "da",  "del", "della", "do", "dos",  "van", "von"};
  return std::any_of(std::begin(kSmall), std::end(kSmall), [&](std::string_view small) {
    return ascii::equalsIgnoringCase(small, word);
  });
}

bool isAsciiWordByte(char c) { return ascii::isLetter(c) || ascii::isDigit(c); }

// The words of the abbreviation with two or more capitals.
std::vector<std::string_view> acronymsOf(std::string_view abbreviation) {
  std::vector<std::string_view> acronyms;
  std::size_t at = 0;
  while (at < abbreviation.size()) {
    std::size_t end = at;
    while (end < abbreviation.size() && isAsciiWordByte(abbreviation[end])) ++end;
    const std::string_view word = abbreviation.substr(at, end - at);
    // Two separators in a row give an empty word, which has no capitals and is passed over.
    if (std::count_if(word.begin(), word.end(), ascii::isUpper) >= 2) acronyms.push_back(word);
    at = end + 1;
  }
  return acronyms;
}

// How `name` spells `acronym` wherever it stands as a word of its own in
// another case.
bool spellsAcronymOtherwise(std::string_view name, std::string_view acronym) {
  // The sum on the left avoids an unsigned wrap when the name is shorter than the acronym.
  for (std::size_t at = 0; at + acronym.size() <= name.size(); ++at) {
    const std::string_view here = name.substr(at, acronym.size());
    const bool alone =
        (at == 0 || !isAsciiWordByte(name[at - 1])) &&
        (at + acronym.size() == name.size() || !isAsciiWordByte(name[at + acronym.size()]));
    if (alone && ascii::equalsIgnoringCase(here, acronym) && here != acronym) return true;
  }
  return false;
}

// Faults are gathered instead of asserted one by one, so a run covers all records and reports the
// total with the first fault.
struct Findings {
  int titles = 0;
  int names = 0;
  std::vector<std::string> faults;
  void fault(std::string text) { faults.push_back(std::move(text)); }
};

void checkTitle(const std::string& title, Findings& findings) {
  if (!hasOwnCase(title)) return;
  ++findings.titles;
  std::string written;
  protectedTitle(title, written);
  const std::string printed = printedInSentenceCase(written);
  if (printed.size() != title.size()) return findings.fault("title changed length: " + title);
  // A sentence-case title must print unchanged. In other titles an initial capital may be lost, as
  // in "Spin Valves", and only words with a capital inside are compared below.
  if (inSentenceCase(title) && printed != title) return findings.fault("lost capitals: " + title);
  const std::vector<std::string_view> want = wordsOf(title);
  const std::vector<std::string_view> got = wordsOf(printed);
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (hasCapitalAfterLetterOrDigit(want[i]) && got[i] != want[i]) {
      findings.fault("'" + std::string(want[i]) + "' printed '" + std::string(got[i]) + "'");
    }
  }
}

void checkName(const std::string& value, const std::string& abbreviation, Findings& findings) {
  if (std::any_of(value.begin(), value.end(), ascii::isLower)) return;
  ++findings.names;
  const std::string name = nameCase(value, abbreviation);
  std::vector<std::string_view> words = wordsOf(name);
  // Words such as "&" go first, so each word left still has a byte after withoutEndMarks and
  // word[0] exists.
  std::erase_if(
      words, [](std::string_view w) { return std::none_of(w.begin(), w.end(), isAsciiWordByte); });
  // The first and last words may be capitalised even if small, and so may a word after a colon.
  // Writing i + 1 avoids an unsigned wrap when no words are left.
  for (std::size_t i = 1; i + 1 < words.size(); ++i) {
    const std::string_view word = withoutEndMarks(words[i]);
    if (words[i - 1].ends_with(':') || !isSmallWord(word) || !ascii::isUpper(word[0])) continue;
    findings.fault("capitalised '" + std::string(word) + "' in " + name);
  }
  for (std::string_view acronym : acronymsOf(abbreviation)) {
    if (spellsAcronymOtherwise(name, acronym)) {
      findings.fault(std::string(acronym) + " of " + abbreviation + " not kept in " + name);
    }
  }
}

TEST(CasingOnRealExports, TitleCapitalsSurviveAndNamesReadAsWritten) {
  const fs::path folder = REFLOOM_REAL_DATA_DIR;
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no real exports at " << folder;
  Findings findings;
  for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
    if (file.path().extension() != ".txt") continue;
    // The records own copies of their text, so the file's contents need not outlive this call.
    for (Record& record : recordsOf(testing::readFile(file.path()))) {
      checkTitle(record["TI"], findings);
      for (const char* tag : {"SO", "SE", "PU", "PI", "BS"}) {
        // Without this test a missing tag would be inserted as an empty value, which has no
        // lower-case letter and would count as a judged name. A missing JI is harmless: an empty
        // abbreviation yields no acronyms.
        if (record.count(tag) != 0) checkName(record[tag], record["JI"], findings);
      }
    }
  }
  // The two minimums keep the test from passing when the folder holds few or no usable records.
  EXPECT_GT(findings.titles, 1000) << "the exports gave too few titles to judge";
  EXPECT_GT(findings.names, 1000) << "the exports gave too few names to judge";
  // The message is built only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(findings.faults.empty())
      << findings.faults.size() << " faults, the first: " << findings.faults.front();
}

}  // namespace
}  // namespace refloom
