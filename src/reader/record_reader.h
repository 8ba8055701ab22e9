// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Turns the records of an export into ArticleRecords, one record per call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "reader/input_stream.h"
#include "record/article_record.h"
#include "record/output_sink.h"
#include "record/warnings.h"

namespace refloom {

enum class ScanResult {
  kNoRecord,    // input ended before another PT line
  kNonJournal,  // a record of another type was reported and skipped
  kJournal,     // a journal record was read into the record
  kOtherType,   // (every record type read) a record of another type was read
};

// Reads records from an export stream. Non-journal records are reported on
// `console` as they are skipped; lines outside any record and journal records
// without an author are reported on `warnings`. With `everyRecordType`
// (complete entries) records of every type are read, none is reported as
// skipped, the tags that only complete entries use are kept, each record gets
// its entry type, and records without an author, group author or title are
// reported on `warnings`.
class RecordReader {
 public:
  RecordReader(InputStream& in, OutputSink& console, Warnings warnings = {},
               bool everyRecordType = false);

  // Empties `record` and fills it from the next record of the stream: its
  // fields, page range and citation key, in mixed case.
  ScanResult GetNextRecord(ArticleRecord& record);

 private:
  enum class LineState { kLineStart, kMidLine, kRecordEnd };

  // Finds the next PT line, warning about the lines passed over; false when
  // input ends first. A PT line cut off by the end of input is no start.
  bool findRecordStart(std::string_view& ptLine);
  // Reads the tag lines of one record; with kEveryTag also the tags that
  // only complete entries use (a template, so the default run pays nothing).
  template <bool kEveryTag>
  void readRecordLines(ArticleRecord& record);
  template <bool kEveryTag>
  LineState dispatchTagLine(int first, ArticleRecord& record);
  // Reads the value of a tag that only complete entries use into its slot;
  // false, with nothing read, for any other tag.
  bool readExtraTag(int first, int second);
  // Reads the value after a two-character tag and its continuation lines into
  // `dest`, joined by `separator`; with `authorNames`, each name goes through
  // the author rule before it is joined.
  void readMulti(std::string& dest, std::string_view separator, bool authorNames);
  // Skips the rest of a non-journal record: up to its ER line, or up to the
  // next PT line, which is left for the next call.
  void gotoEndofRec();
  void finishRecord(ArticleRecord& record, char typeLetter);
  // Complete entries: the surname for the key of a record without an author.
  std::string_view surnameWithoutAuthor(const ArticleRecord& record) const;
  // Complete entries: the entry type and the fields that only they hold.
  void takeExtraFields(ArticleRecord& record, char typeLetter);

  InputStream& in_;
  OutputSink& console_;
  Warnings warnings_;
  bool everyRecordType_;
  std::uint64_t recordLine_ = 0;  // line number of the PT line, when warning
  // Working storage of one scan, kept between calls only for its capacity.
  std::string beginPage_;
  std::string endPage_;
  std::string authorKeywords_;  // the last DE text
  std::string indexKeywords_;   // every ID text, the latest first
  std::string idPiece_;
  bool sawIndexKeywords_ = false;
  // The values of the tags that only complete entries use, one slot each.
  static constexpr std::size_t kExtraTagCount = 17;
  std::array<std::string, kExtraTagCount> extra_;
};

}  // namespace refloom
