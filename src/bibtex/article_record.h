// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// One record as the converter keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace refloom {

// The BibTeX entry types refloom writes. The default run writes only
// articles; complete entries (--full) choose one per record.
enum class EntryType : std::uint8_t { kArticle, kInProceedings, kInCollection, kBook, kMisc };

// The fields of one export record that reach the BibTeX entry. Texts are raw
// bytes (NUL and bytes above 0x7F included) and grow as needed.
struct ArticleRecord {
  std::string key;
  std::string journal;  // SO; complete entries may fill it from BS or SE
  std::string title;
  std::string author;  // empty (and no group author): the record yields no entry
  std::string keywords;
  std::string abstract;
  std::string year;
  std::string month;
  std::string volume;
  std::string issue;
  std::string pages;

  // Kept only for complete entries; empty in the default run.
  EntryType type = EntryType::kArticle;
  std::string writtenTitle;  // the title escaped, with braces that keep its capitals
  std::string groupAuthor;   // CA or GP names when there is no AU: braced, escaped, " and "
  std::string editor;        // BE
  std::string series;        // SE
  std::string shortJournal;  // JI
  std::string monthMacro;    // jan .. dec
  std::string publisher;     // PU
  std::string address;       // PI
  std::string isbn;          // BN
  std::string issn;          // SN
  std::string doi;           // DI, escaped as a link (ValueForm::kEscaped)
  std::string language;      // LA
  std::string accession;     // UT

  // Empties every field but keeps the storage for the next record.
  void clear();
};

// Which fields an entry holds, in which order and from which part of the
// record (bibtex/entry_layout.h).
struct EntryLayout;
// Today's @article entries; complete entries of every record type.
extern const EntryLayout kDefaultLayout;
extern const EntryLayout kFullLayout;

}  // namespace refloom
