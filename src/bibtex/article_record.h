// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// One record as the converter keeps it, and its BibTeX form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sys/output_sink.h"
#include "text/latex_characters.h"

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

// The entry's field lines and its closing "\n}\n\n": every part of the entry
// that follows the citation key. Empty for a record that yields no entry
// under `layout` (in the default layout: one without an author). Values are
// escaped and lose control bytes (see bibtex_text.h); whether a field is
// written is told from its value as read. Both functions run one writer, the first
// counting what the second copies, so callers can place the text where they
// like in exactly the room it takes.
// How a run writes the characters outside ASCII of values, and what notes
// those that have no command.
struct CharacterChoice {
  Characters form = Characters::kUtf8;
  UnwrittenCharacters* unwritten = nullptr;
};

struct FieldsMeasure {
  std::size_t size = 0;
  // No text value is changed by writing (nothing escaped or dropped), so
  // writing copies them as they are.
  bool plain = true;
};
FieldsMeasure measureEntryFields(const ArticleRecord& record,
                                 const EntryLayout& layout = kDefaultLayout,
                                 CharacterChoice characters = {});
// Writes the `measure.size` bytes measured for `record` at `out`; returns
// their end.
char* writeEntryFields(char* out, const ArticleRecord& record, const FieldsMeasure& measure,
                       const EntryLayout& layout = kDefaultLayout,
                       CharacterChoice characters = {});

// The opening of an entry up to its citation key: "@article { " and so on.
std::string_view entryOpening(EntryType type);
inline constexpr std::string_view kEntryOpening = "@article { ";

// Writes the record's whole entry; nothing when it yields none.
void writeRecord(OutputSink& out, const ArticleRecord& record,
                 const EntryLayout& layout = kDefaultLayout, CharacterChoice characters = {});

}  // namespace refloom
