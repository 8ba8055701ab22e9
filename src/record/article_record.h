// One article as the converter keeps it, and its BibTeX form.
#pragma once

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

// Appends the entry's field lines and its closing "\n}\n\n" to `out`: every
// part of the entry that follows the citation key. Nothing for a record
// without an author.
void appendEntryFields(std::string& out, const ArticleRecord& record);

// The opening of an entry up to its citation key.
inline constexpr std::string_view kEntryOpening = "@article { ";

// Writes the record's whole @article entry; nothing when it has no author.
void writeRecord(OutputSink& out, const ArticleRecord& record);

}  // namespace refloom
