// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Journal, book, series, publisher and place names from an export's capitals.
#include "convert/name_case.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace refloom {
namespace {

using namespace std::string_literals;

// One row of the tables below. The name is only a label for the failure message; nameCase is given
// the input and the abbreviation. The rows fill the members by position and all four are strings,
// so two swapped values still compile and merely test something else.
struct NameExample {
  std::string name;
  std::string input;
  std::string abbreviation;  // the record's JI, may be empty
  std::string want;
};

// Every row reports the same source line when it fails, so the label and both inputs are printed
// to tell which one it was. EXPECT rather than ASSERT lets the remaining rows run after a failure.
void expectAll(const std::vector<NameExample>& examples) {
  for (const NameExample& e : examples) {
    EXPECT_EQ(nameCase(e.input, e.abbreviation), e.want)
        << e.name << ": '" << e.input << "' with '" << e.abbreviation << "'";
  }
}

// Whole names in which several rules meet. IEEE keeps its capitals with "IEEE Trans. Commun."
// beside it and also with no abbreviation, so the abbreviation is not the only source of acronyms.
// The closing A of "PHYSICAL REVIEW A" stays a capital, though the same word is lowered inside a
// name.
TEST(NameCase, WritesExportCapitalsAsAPersonWould) {
  expectAll({
      {"small words and a part after a hyphen", "JOURNAL OF POLYMER SCIENCE PART B-POLYMER PHYSICS",
       "J. Polym. Sci. Pt. B-Polym. Phys.", "Journal of Polymer Science Part B-Polymer Physics"},
      {"an acronym of the abbreviation", "IEEE TRANSACTIONS ON COMMUNICATIONS",
       "IEEE Trans. Commun.", "IEEE Transactions on Communications"},
      {"a last letter stays", "PHYSICAL REVIEW A", "Phys. Rev. A", "Physical Review A"},
      {"a known society name before a hyphen", "IEEE-INST ELECTRICAL ELECTRONICS ENGINEERS INC", "",
       "IEEE-Inst Electrical Electronics Engineers Inc"},
      {"a place", "NEW YORK", "", "New York"},
      {"an ampersand word", "TAYLOR & FRANCIS", "", "Taylor & Francis"},
      {"parts joined by an ampersand", "R&D MANAGEMENT", "", "R&D Management"},
      {"a word after an ampersand", "RESEARCH&DEVELOPMENT", "", "Research&Development"},
      {"ordinals, parentheses and a known name",
       "2017 IEEE 33RD INTERNATIONAL CONFERENCE ON DATA ENGINEERING (ICDE 2017)", "",
       "2017 IEEE 33rd International Conference on Data Engineering (ICDE 2017)"},
  });
}

// Each row leaves the abbreviation empty, so the result rests on nameCase's own rules.
// Neighbouring rows pin where a rule ends: after a hyphen "AND" is lowered but "AN" is not, and
// after an apostrophe "NEILL" gets a capital while "S", "T" and "LL" do not. MIX stays in capitals
// because it also reads as a Roman numeral, 1009.
TEST(NameCase, EachRuleOnItsOwn) {
  expectAll({
      {"small words lowered between the ends", "TEACHING AND LEARNING IN A DIGITAL WORLD", "",
       "Teaching and Learning in a Digital World"},
      {"small words kept first and last", "THE WORLD TO COME IN", "", "The World to Come In"},
      {"a small word after a colon is lowered too", "DISCLOSING THE WORLD: ON THE LANGUAGE", "",
       "Disclosing the World: on the Language"},
      {"other languages' small words", "WALTER DE GRUYTER UND VON DER HEIDE Y DELLA FUR ALLE", "",
       "Walter de Gruyter und von der Heide y della fur Alle"},
      {"part after a slash", "IEEE/RSJ ROBOTS/SYSTEMS", "", "IEEE/RSJ Robots/Systems"},
      {"part after an apostrophe", "O'NEILL D'ITALIA", "", "O'Neill D'Italia"},
      {"a short ending after an apostrophe", "WOMEN'S STUDIES DON'T WE'LL", "",
       "Women's Studies Don't We'll"},
      {"a conjunction after a hyphen", "TECHNOLOGIES-MICRO-AND NANOSYSTEMS", "",
       "Technologies-Micro-and Nanosystems"},
      {"an article after a hyphen begins a subtitle", "CHEMISTRY-AN ASIAN JOURNAL", "",
       "Chemistry-An Asian Journal"},
      {"Roman numerals", "STUDIES II AND XIV PT VIII VOL I XXI MIX", "",
       "Studies II and XIV Pt VIII Vol I XXI Mix"},
      {"letters after a digit", "22ND 3W-BARCELONA B2B", "", "22nd 3w-Barcelona B2b"},
      {"parentheses keep capitals, outside too", "CONFERENCE (VL/HCC) (CHI'20) TALE", "",
       "Conference (VL/HCC) (CHI'20) Tale"},
      {"a small word inside parentheses stays", "NOTES (OF THE BOARD) ON", "",
       "Notes (OF THE BOARD) On"},
      {"known company forms", "WILEY-V C H VERLAG GMBH & CO KGAA", "",
       "Wiley-V C H Verlag GmbH & Co KGaA"},
      {"mixed-case form of the table", "COPERNICUS GESELLSCHAFT MBH", "",
       "Copernicus Gesellschaft mbH"},
  });
}

TEST(NameCase, TheAbbreviationDecidesItsOwnAcronyms) {
  expectAll({
      {"mixed-case acronym", "PLOS ONE", "PLoS One", "PLoS One"},
      {"an abbreviation in capitals", "JOM", "JOM", "JOM"},
      {"one capital is no acronym", "EMBO JOURNAL", "Embo J.", "EMBO Journal"},
      {"acronym inside a hyphenated word", "SOC INFORM MANAGE-MIS RES CENT", "MIS Q.",
       "Soc Inform Manage-MIS Res Cent"},
      {"no abbreviation", "PLOS ONE", "", "Plos One"},
      {"acronyms of several kinds", "CHEMPHYSCHEM AND ACS NANO", "ChemPhysChem; ACS Nano",
       "ChemPhysChem and ACS Nano"},
      {"the abbreviation's forms win over the table", "IEEE JOURNAL", "IeEE J.", "IeEE Journal"},
      {"of forms equal without case the first wins", "PLOS ONE", "PLoS One; PLOS Med.", "PLoS One"},
      {"the other order", "PLOS ONE", "PLOS Med.; PLoS One", "PLOS One"},
      {"a shorter acronym is no match", "ABCD AB JOURNAL", "AB J.", "Abcd AB Journal"},
      {"nor a longer one", "AB JOURNAL", "ABCD J.", "Ab Journal"},
  });
}

// A long abbreviation with many acronyms, each looked up by every word of a
// long name: every word takes its own acronym's form, wherever it stands in
// the abbreviation, and a word that none spells is cased as usual.
TEST(NameCase, EveryAcronymOfALongAbbreviationIsFound) {
  std::string abbreviation;
  std::string value;
  std::string want;
  for (int i = 0; i < 2000; ++i) {
    // Letters only: "AqBc" for 0, spelt from the number in base 26.
    std::string form = "A";
    for (int n = i; n > 0; n /= 26) form += static_cast<char>('a' + n % 26);
    form += "XY";
    std::string capitals = form;
    for (char& c : capitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    abbreviation += form + " ";
    value += capitals + " WORD ";
    want += form + " Word ";
  }
  value.pop_back();
  want.pop_back();
  EXPECT_EQ(nameCase(value, abbreviation), want);
}

// A single lower-case letter anywhere returns the value untouched, as with "PHYSICs". The accented
// capital is split from "COLE" in the source because a hex escape would swallow the C as another
// digit. The s suffix keeps the bytes after the NUL, which does not begin a new word, hence
// "york".
TEST(NameCase, ValuesWithLowerCaseAndEdgeCases) {
  expectAll({
      {"a value with a lower-case letter is kept", "AIP Publishing", "", "AIP Publishing"},
      {"one lower-case letter is enough", "JOURNAL OF PHYSICs", "", "JOURNAL OF PHYSICs"},
      {"empty value", "", "", ""},
      {"one small word alone", "THE", "", "The"},
      {"punctuation only", "& - :", "", "& - :"},
      {"a colon at the end", "PHENOMENOLOGY OF THE WORLD:", "", "Phenomenology of the World:"},
      {"blanks kept as they are", "  NEW\tYORK  ", "", "  New\tYork  "},
      {"non-ASCII letters pass and count as letters",
       "\xC3\x89"
       "COLE DES \xC3\x89TUDES",
       "",
       "\xC3\x89"
       "cole des \xC3\x89tudes"},
      {"a NUL byte is kept", "NEW\0YORK"s, "", "New\0york"s},
  });
}

// The memory must give what nameCase gives, whatever else shares a slot:
// many more names than slots, each met again after others, names that differ
// only inside (the slot looks at their ends), the same name with other
// abbreviations, and values or abbreviations that begin and end alike.
TEST(NameCaseMemo, GivesWhatNameCaseGives) {
  std::vector<std::pair<std::string, std::string>> values;
  // Some of these spell PLoS in mixed case and others lack it, so one name needs different results
  // and an entry matched by name alone would show.
  const std::vector<std::string> abbreviations = {"", "PLoS One", "PLoS Med.", "JOM", "BMC Res."};
  for (int i = 0; i < 6000; ++i) {
    std::string value = "JOURNAL OF " + std::to_string(i) + " PLOS JOM AND THE STUDIES";
    values.emplace_back(value, abbreviations[static_cast<std::size_t>(i) % abbreviations.size()]);
    // When i is a multiple of 5 the abbreviation above is empty too, so this pair repeats the one
    // just added and is met twice in a row.
    values.emplace_back(value, "");
  }
  // The last two differ only in the final byte, beyond a NUL, so a comparison that stopped at the
  // NUL would take one for the other.
  for (const std::string& value : {"NEW YORK"s, "New York"s, "NEW YORK "s, ""s, "A"s,
                                   "AIP Publishing"s, "NEW\0YORK"s, "NEW\0YORX"s}) {
    for (const std::string& abbreviation : abbreviations) values.emplace_back(value, abbreviation);
  }
  // Names too long to be held within an entry, and one too long to be held.
  for (const std::size_t words : {20, 12000}) {
    std::string value = "PROCEEDINGS";
    // Each round adds 21 bytes to the 11 of the first word, giving names of 431 and 252011 bytes.
    for (std::size_t i = 0; i < words; ++i) value += " OF THE PLOS WORKSHOP";
    values.emplace_back(value, "PLoS One");
    values.emplace_back(value, "");
  }
  // Abbreviations of one size whose ends agree: only their middles tell them apart.
  for (int i = 0; i < 4; ++i) {
    values.emplace_back("REVIEW OF PLOS BIOLOGY", "Rev. Sci. PLoS J. Bio. Med.");
    // "Plos" has one capital and is no acronym, so the two abbreviations call for different
    // results, and alternating them makes each lookup follow its near twin.
    values.emplace_back("REVIEW OF PLOS BIOLOGY", "Rev. Sci. Plos J. Bio. Med.");
  }
  // One memo serves both passes, so the second starts with whatever the first left in the slots.
  NameCaseMemo memo;
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [input, abbreviation] : values) {
      // apply rewrites its argument in place, so it gets a copy and the input stays intact for the
      // direct call.
      std::string value = input;
      memo.apply(value, abbreviation);
      // ASSERT stops at the first mismatch, since one mistake could otherwise be reported for
      // thousands of values.
      ASSERT_EQ(value, nameCase(input, abbreviation))
          << "'" << input << "' with '" << abbreviation << "', pass " << pass;
    }
  }
}

// The memory holds texts within the entry up to 144 bytes in all (value,
// abbreviation and name, the name as long as the value) and longer ones
// apart, up to 64 KiB each of value and abbreviation; every size on both
// sides of each bound reads back as nameCase gives it, at once and when
// met again.
TEST(NameCaseMemo, EverySizeAtTheBoundsReadsBack) {
  struct Sizes {
    std::size_t value;
    std::size_t abbreviation;
  };
  const Sizes sizes[] = {
      {50, 43},
      {50, 44},
      {50, 45},  // 143, 144 and 145 bytes in all
      {71, 0},
      {72, 0},
      {73, 0},  // 142, 144 and 146
      {2, 139},
      {2, 140},
      {2, 141},  // 143, 144 and 145
      {std::size_t{1} << 16, std::size_t{1} << 16},
      {(std::size_t{1} << 16) + 1, 10},
      {10, (std::size_t{1} << 16) + 1},
  };
  // A value that the casing changes at both ends, so that a name read back
  // from the wrong bytes (the value, zeros, another entry) shows.
  const auto valueOf = [](std::size_t size) {
    std::string value(size, 'A');
    for (std::size_t at = 4; at < size; at += 5) value[at] = ' ';
    return value;
  };
  const auto abbreviationOf = [](std::size_t size) {
    std::string abbreviation(size, 'b');
    for (std::size_t at = 0; at + 2 < size; at += 7) abbreviation.replace(at, 3, "Ab ");
    return abbreviation;
  };
  NameCaseMemo memo;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Sizes& size : sizes) {
      const std::string input = valueOf(size.value);
      const std::string abbreviation = abbreviationOf(size.abbreviation);
      const std::string want = nameCase(input, abbreviation);
      ASSERT_NE(want, input);
      std::string value = input;
      memo.apply(value, abbreviation);
      EXPECT_EQ(value, want) << size.value << " + " << size.abbreviation << ", pass " << pass;
    }
  }
}

}  // namespace
}  // namespace refloom
