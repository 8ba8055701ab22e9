// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Turns the records of an export into ArticleRecords, one record per call.
#pragma once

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
};

// Reads records from an export stream. Non-journal records are reported on
// `console` as they are skipped; lines outside any record and journal records
// without an author are reported on `warnings`.
class RecordReader {
 public:
  RecordReader(InputStream& in, OutputSink& console, Warnings warnings = {});

  // Empties `record` and fills it from the next record of the stream: its
  // fields, page range and citation key, in mixed case.
  ScanResult GetNextRecord(ArticleRecord& record);

 private:
  enum class LineState { kLineStart, kMidLine, kRecordEnd };

  // Finds the next PT line, warning about the lines passed over; false when
  // input ends first. A PT line cut off by the end of input is no start.
  bool findRecordStart(std::string_view& ptLine);
  void readJournalLines(ArticleRecord& record);
  LineState dispatchTagLine(int first, ArticleRecord& record);
  // Reads the value after a two-character tag and its continuation lines into
  // `dest`, joined by `separator`; with `authorNames`, each name goes through
  // the author rule before it is joined.
  void readMulti(std::string& dest, std::string_view separator, bool authorNames);
  // Skips the rest of a non-journal record: up to its ER line, or up to the
  // next PT line, which is left for the next call.
  void gotoEndofRec();
  void finishRecord(ArticleRecord& record);

  InputStream& in_;
  OutputSink& console_;
  Warnings warnings_;
  std::uint64_t recordLine_ = 0;  // line number of the PT line, when warning
  // Working storage of one scan, kept between calls only for its capacity.
  std::string beginPage_;
  std::string endPage_;
  std::string authorKeywords_;  // the last DE text
  std::string indexKeywords_;   // every ID text, the latest first
  std::string idPiece_;
  bool sawIndexKeywords_ = false;
};

}  // namespace refloom
