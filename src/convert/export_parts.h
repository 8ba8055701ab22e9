// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// An export read in parts: each part's records made into entries on its
// own, on any thread, and kept with what the run needs to take them in
// input order, as if one reader had read the whole export.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bibtex/article_record.h"
#include "bibtex/paper_fields.h"
#include "convert/profile.h"
#include "convert/record_list.h"
#include "convert/repeated_papers.h"
#include "isi/input_stream.h"
#include "isi/raw_record.h"
#include "isi/record_reader.h"
#include "sys/warnings.h"

namespace refloom {

// Where the part that begins at or after `from` begins: at the first line
// from there on that begins with "PT" and ends with a newline, which every
// reader of the export takes as a record start whatever came before;
// `size`, the input's end, when no such line follows. `look` is a stream of
// the input made by InputStream::readingFrom, which the look moves.
std::uint64_t partStartAfter(InputStream& look, std::uint64_t from, std::uint64_t size);

// A stream for partStartAfter of the input `in`: it reads little at a time.
std::unique_ptr<InputStream> streamForLooks(const InputStream& in);

// One record of a part, as far as the run still has to look at it.
struct PartRecord {
  bool skipped = false;    // of a type the run does not read
  bool yields = false;     // it gives an entry
  std::uint64_t line = 0;  // of its PT line, counted from the part's first
  std::string type;        // a skipped record's type
  // Its UT as read, in the part's texts (ExportPart::accessionOf).
  std::size_t accessionAt = 0;
  std::size_t accessionSize = 0;
  std::optional<PaperDigest> defaultRunPaper;
  std::size_t warningsBefore = 0;  // the part's warnings told before it
  std::size_t charactersEnd = 0;   // the end of its characters without a command
};

// What the reader of a part needs besides the part.
struct PartSetting {
  const Profile* profile = &kDefaultProfile;
  Characters characters = Characters::kUtf8;            // how its entries are written
  Characters defaultRunCharacters = Characters::kUtf8;  // how the default run would
  bool wantsDefaultRunPaper = false;                    // see RepeatedPapers
  Warnings warnings;  // of the input, to be kept in the part's log
};

class ExportPart {
 public:
  explicit ExportPart(const PartSetting& setting);
  ExportPart(const ExportPart&) = delete;
  ExportPart& operator=(const ExportPart&) = delete;

  // Reads records from `reader`, which reads `in`, into the emptied part:
  // until the reader stops or the input ends, or once a record ends at or
  // after `until`.
  void read(RecordReader& reader, InputStream& in, std::uint64_t until = UINT64_MAX);

  const std::vector<PartRecord>& records() const { return records_; }
  std::string_view accessionOf(const PartRecord& record) const {
    return std::string_view(accessions_).substr(record.accessionAt, record.accessionSize);
  }
  RecordList& entries() { return entries_; }
  const WarningsLog& log() const { return log_; }
  const std::vector<char32_t>& characters() const { return unwritten_.inOrder(); }
  // Whether its last look for a record found the input's end: no record.
  bool endedWithoutRecord() const { return endedWithoutRecord_; }
  const Warnings& warnings() const { return warnings_; }

 private:
  PartSetting setting_;
  UnwrittenCharacters unwritten_;
  RecordList entries_;
  WarningsLog log_;
  Warnings warnings_;
  std::vector<PartRecord> records_;
  std::string accessions_;  // the UTs of its records, one after the other
  bool endedWithoutRecord_ = false;
  RawRecord raw_;
  ArticleRecord record_;
  DefaultRunPaper defaultRunPaper_;
};

}  // namespace refloom
