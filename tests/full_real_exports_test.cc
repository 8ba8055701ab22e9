// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Every real export converted with complete entries (--full): one entry for
// each record that has an author, a group author or a title; a doi field for
// every DI line, an isbn field for every BN line outside journal records
// (biblatex's article has no ISBN, so articles carry none). In the default
// run: one entry for each journal record with an author. The counts of each
// export are written down below, checked against the export itself, then
// against what refloom writes.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>

#include "test_support.h"

namespace refloom {
namespace {

namespace fs = std::filesystem;

struct ExportCounts {
  std::string file;
  std::size_t records;           // lines that start a record (beginning "PT")
  std::size_t unnamed;           // records without AU, CA, GP or TI
  std::size_t doiLines;          // DI lines with a value, inside records
  std::size_t isbnLines;         // BN lines with a value, inside records
  std::size_t journalIsbns;      // those of them in journal records (PT J)
  std::size_t authoredJournals;  // journal records with an AU value

  bool operator==(const ExportCounts&) const = default;
};

void PrintTo(const ExportCounts& c, std::ostream* os) {
  *os << c.file << ": " << c.records << " records, " << c.unnamed << " unnamed, " << c.doiLines
      << " DI, " << c.isbnLines << " BN (" << c.journalIsbns << " in journal records), "
      << c.authoredJournals << " journal records with an author";
}

const ExportCounts kRealExports[] = {
    {"wos-clarivate-2025-nonascii-95.txt", 95, 0, 92, 24, 0, 71},
    {"wos-clarivate-books-500.txt", 500, 0, 301, 115, 0, 385},
    {"wos-clarivate-no-blank-before-ef-8.txt", 8, 0, 8, 0, 0, 8},
    {"wos-clarivate-proceedings-146.txt", 146, 0, 131, 53, 0, 92},
    {"wos-custom-field-order-3.txt", 3, 0, 1, 0, 0, 3},
    {"wos-isi-export-format-latam-71.txt", 71, 0, 66, 0, 0, 71},
    // The first record shares the header line and three begin "EF J" where
    // exports were joined.
    {"wos-isi-export-format-merged-1766.txt", 1766, 0, 1683, 2, 0, 1764},
    {"wos-no-header-no-ef-49.txt", 49, 0, 48, 0, 0, 49},
    // The first record begins "nullPT J"; two journal records (a review
    // chapter, a proceedings paper) have a BN.
    {"wos-null-instead-of-header-475.txt", 475, 0, 458, 3, 2, 474},
    // Two records begin "nullnullPT J" and "nullPT J".
    {"wos-null-midfile-425.txt", 425, 0, 413, 2, 0, 423},
    {"wos-thomson-book-series-50.txt", 50, 0, 47, 2, 0, 48},
    {"wos-thomson-cp1252-header-49.txt", 49, 0, 42, 0, 0, 49},
    {"wos-thomson-crlf-nobom-2.txt", 2, 0, 2, 0, 0, 2},
    {"wos-thomson-physrev-500.txt", 500, 0, 486, 0, 0, 500},
    {"wos-web-of-knowledge-crlf-192.txt", 192, 0, 138, 0, 0, 192},
};

bool hasValue(std::string_view line) {
  return line.find_first_not_of(" \t", 2) != std::string_view::npos;
}

// The record type of a line outside a record that starts one after other
// text ("nullPT J", "EF J", a header line ending "PT J") when a tag line
// follows it; empty otherwise.
std::string gluedType(std::string_view line, std::string_view rest) {
  static const std::regex kGlued("(.*PT |EF +)([A-Z]{1,4})");
  static const std::regex kTagLineStart("[A-Z][A-Z0-9] ");
  std::cmatch found;
  if (!std::regex_match(line.begin(), line.end(), found, kGlued)) return {};
  const std::string_view next = rest.substr(0, 3);
  if (!std::regex_match(next.begin(), next.end(), kTagLineStart)) return {};
  return found[2].str();
}

// Counts the export's lines by their tags, with a line scan of its own: a
// record runs from a line beginning "PT", or a glued record start, to the
// next ER or PT line.
ExportCounts countLines(const std::string& file, std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  ExportCounts counts{file, 0, 0, 0, 0, 0, 0};
  bool inRecord = false;
  bool named = false;
  bool journal = false;
  bool authored = false;
  const auto endRecord = [&] {
    if (inRecord && !named) ++counts.unnamed;
    if (inRecord && journal && authored) ++counts.authoredJournals;
    inRecord = false;
  };
  const auto startRecord = [&](bool isJournal) {
    endRecord();
    ++counts.records;
    inRecord = true;
    named = false;
    authored = false;
    journal = isJournal;
  };
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string_view tag = line.substr(0, 2);
    if (tag == "PT") {
      startRecord(line.size() > 3 && line[3] == 'J');
    } else if (const std::string type = inRecord ? "" : gluedType(line, bytes); !type.empty()) {
      startRecord(type == "J");
    } else if (tag == "ER") {
      endRecord();
    } else if (inRecord && hasValue(line)) {
      if (tag == "AU" || tag == "CA" || tag == "GP" || tag == "TI") named = true;
      if (tag == "AU") authored = true;
      if (tag == "DI") ++counts.doiLines;
      if (tag == "BN") {
        ++counts.isbnLines;
        if (journal) ++counts.journalIsbns;
      }
    }
  }
  endRecord();
  return counts;
}

std::size_t countLinesStarting(std::string_view text, std::string_view start) {
  std::size_t count = text.starts_with(start) ? 1 : 0;
  const std::string needle = "\n" + std::string(start);
  for (std::size_t at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

TEST(FullRealExports, OneEntryPerNamedRecordWithEveryDoiAndIsbn) {
  const fs::path folder = REFLOOM_REAL_DATA_DIR;
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no real exports at " << folder;
  std::size_t seen = 0;
  for (const ExportCounts& want : kRealExports) {
    SCOPED_TRACE(want.file);
    const std::string bytes = testing::readFile(folder / want.file);
    ASSERT_FALSE(bytes.empty()) << "missing or empty";
    EXPECT_EQ(countLines(want.file, bytes), want);

    const testing::Conversion run = testing::convertFull(bytes);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(countLinesStarting(run.entries, "@"), want.records - want.unnamed);
    EXPECT_EQ(countLinesStarting(run.entries, "     doi = {"), want.doiLines);
    EXPECT_EQ(countLinesStarting(run.entries, "     isbn = {"), want.isbnLines - want.journalIsbns);
    EXPECT_EQ(run.console.find("I don't work with"), std::string::npos);
    ++seen;
  }
  // Every export in the folder is in the table.
  std::size_t inFolder = 0;
  for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
    if (file.path().extension() == ".txt") ++inFolder;
  }
  EXPECT_EQ(inFolder, seen);
}

// The default run writes an entry for every journal record with an author,
// also for those whose record start is glued to other text.
TEST(DefaultRealExports, OneEntryPerJournalRecordWithAnAuthor) {
  const fs::path folder = REFLOOM_REAL_DATA_DIR;
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no real exports at " << folder;
  for (const ExportCounts& want : kRealExports) {
    SCOPED_TRACE(want.file);
    const std::string bytes = testing::readFile(folder / want.file);
    ASSERT_FALSE(bytes.empty()) << "missing or empty";
    const testing::Conversion run = testing::convert(bytes);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(countLinesStarting(run.entries, "@article { "), want.authoredJournals);
  }
}

}  // namespace
}  // namespace refloom
