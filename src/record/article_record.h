// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// One article as the converter keeps it, and its BibTeX form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "record/output_sink.h"

namespace refloom {

// The fields of one export record that reach the BibTeX entry. Texts are raw
// bytes (NUL and bytes above 0x7F included) and grow as needed.
struct ArticleRecord {
  std::string key;
  std::string journal;
  std::string title;
  std::string author;  // empty: the record yields no entry
  std::string keywords;
  std::string abstract;
  std::string year;
  std::string month;
  std::string volume;
  std::string issue;
  std::string pages;

  // Empties every field but keeps the storage for the next record.
  void clear();
};

// The entry's field lines and its closing "\n}\n\n": every part of the entry
// that follows the citation key. Empty for a record without an author.
// Values are escaped (see bibtex_text.h). entryFieldsSize gives the exact
// size; writeEntryFields, given that size, writes the bytes at `out` and
// returns the end, so callers can place the text where they like.
std::size_t entryFieldsSize(const ArticleRecord& record);
char* writeEntryFields(char* out, const ArticleRecord& record, std::size_t fieldsSize);

// The opening of an entry up to its citation key.
inline constexpr std::string_view kEntryOpening = "@article { ";

// Writes the record's whole @article entry; nothing when it has no author.
void writeRecord(OutputSink& out, const ArticleRecord& record);

}  // namespace refloom
