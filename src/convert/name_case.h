// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Names of journals, books, series, publishers and places, which exports give
// in capitals, in the case a careful person would write them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace refloom {

// `value` (raw bytes, before escaping) in the case a person writes a name;
// `journalAbbreviation` is the record's JI value, which may be empty. A value
// that already holds a lower-case ASCII letter comes back as it is. Otherwise
// each word keeps its first letter and lowers the rest, and so does each part
// of a word after a hyphen, slash, apostrophe or ampersand ("B-Polymer",
// "R&D"), with these exceptions, the first that fits deciding:
//  - a word, or part, within parentheses stays in capitals ("(ICDE 2017)");
//  - one spelt in the abbreviation with two or more capitals takes its form
//    there ("IEEE", "PLoS"), and so does one of the society and company names
//    of a table no abbreviation need spell ("ACM", "GmbH", "Wiley-VCH");
//  - a Roman numeral from II to XXXIX stays;
//  - the small words (a, an, and, of, the, de, la, und, von, ...) are lowered
//    unless they begin or end the value, also where they begin a subtitle
//    after a colon ("Disclosing the World: on the Language");
//  - letters after a digit are lowered ("33rd");
//  - a part of one or two letters after an apostrophe is lowered ("Women's").
// Only ASCII letters change; every other byte keeps its place and value, and a
// non-ASCII character counts as a letter of its word.
std::string nameCase(std::string_view value, std::string_view journalAbbreviation);

// The form in which a person writes `word`, in any case, when it is one of
// the society, company and other names that nameCase knows without an
// abbreviation ("IEEE", "GmbH", "USA"); empty for any other word.
std::string_view knownForm(std::string_view word);

// nameCase with a memory of the names it gave: an export names the same
// few journals, publishers and cities over and over, so most values are
// looked up rather than worked out again. Forgets a name when another
// takes its place.
class NameCaseMemo {
 public:
  // Sets `value` to nameCase(value, journalAbbreviation).
  void apply(std::string& value, std::string_view journalAbbreviation);
  // Starts fetching what apply(value, journalAbbreviation) will look at:
  // the memory is seldom in the cache when the next record comes, and the
  // work done with the record in the meantime hides the wait.
  void prefetch(std::string_view value, std::string_view journalAbbreviation) const;

 private:
  // The value, the abbreviation and the name one after another, within the
  // entry when they fit (most names do), so that a look reads only the
  // entry, which prefetch fetched; longer ones in a block of their own.
  struct Entry {
    static constexpr std::size_t kShortTexts = 144;  // an entry of three cache lines
    std::uint32_t valueSize = 0;
    std::uint32_t abbreviationSize = 0;
    std::uint32_t nameSize = 0;
    bool used = false;
    std::array<char, kShortTexts> shortTexts;
    std::string longTexts;
    std::string_view texts() const {
      const std::size_t size = std::size_t{valueSize} + abbreviationSize + nameSize;
      return size <= kShortTexts ? std::string_view(shortTexts.data(), size)
                                 : std::string_view(longTexts);
    }
    bool holds(std::string_view value, std::string_view abbreviation) const;
    void hold(std::string_view value, std::string_view abbreviation, std::string_view name);
    std::string_view name() const { return texts().substr(valueSize + abbreviationSize); }
  };
  static constexpr std::size_t kEntries = 4096;
  // Longer values and abbreviations are worked out each time (they are not
  // names), so that every size fits the entry's fields.
  static constexpr std::size_t kLongestRemembered = 1 << 16;
  static std::size_t slotOf(std::string_view value, std::string_view journalAbbreviation);
  std::array<Entry, kEntries> entries_;
};

}  // namespace refloom
