// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Reads the records of an export into raw records, one record per call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "isi/input_stream.h"
#include "isi/raw_record.h"
#include "isi/tag_table.h"
#include "sys/warnings.h"

namespace refloom {

// What a reader takes from an export: the tags of one profile (its index of
// the tag table) and the records of which types.
struct ReadProfile {
  const TagIndex* tags = &kDefaultTagIndex;
  bool journalRecordsOnly = true;  // else records of every type are read
};

enum class ScanResult {
  kNoRecord,  // input ended before another PT line
  kSkipped,   // a record of a type the profile does not read was passed over
  kRead,      // a record was read
};

// Reads records from an export stream. Lines outside any record are
// reported on `warnings`; nothing else is said. A record longer than the
// stream's longest line ends the input (see InputStream::overrun()).
class RecordReader {
 public:
  RecordReader(InputStream& in, const ReadProfile& profile, Warnings warnings = {});

  // Empties `record` and fills it from the next record of the stream: its
  // type and line, and the values of the tags the profile reads. A skipped
  // record gets its type and line only.
  ScanResult GetNextRecord(RawRecord& record);

  // From now on GetNextRecord finds no record that begins at or after
  // `offset`, as if the input ended there; stopped() then tells.
  void stopBefore(std::uint64_t offset) { stopAt_ = offset; }
  bool stopped() const { return stopped_; }
  // The number of the line of the record start it stopped at.
  std::uint64_t stopLine() const { return recordLine_; }

 private:
  enum class LineState { kLineStart, kMidLine, kRecordEnd };

  // Finds the next record start, a PT line or one glued to other text, and
  // puts its record type in `type`, warning about the lines passed over and
  // each glued start; false when input ends first. A line cut off by the end
  // of input is no start.
  bool findRecordStart(std::string& type);
  // Whether `line`, just read, is a record start glued to other text, the
  // next line a tag line; if so its type goes to `type`.
  bool takeGluedRecordType(std::string_view line, std::string& type);
  // Whether the unread line is a record start of either kind.
  bool nextLineStartsRecord();
  void readRecordLines(RawRecord& record);
  // Reads the line that begins with the byte `first` (which leads a tag the
  // profile reads), as the tag table says.
  LineState readTagLine(int first, RawRecord& record);
  // Reads a tag's value as `action` says, the line's first `skip` bytes
  // after the tag's letters read so far being the rest of the tag and its
  // space.
  void readValue(const TagAction& action, std::size_t skip, RawRecord& record);
  // Reads the value after a two-character tag and its continuation lines into
  // `dest`, joined by `separator`.
  void readMulti(std::string& dest, std::string_view separator);
  // readMulti, the value put behind what `dest` holds.
  void appendMulti(std::string& dest, std::string_view separator);
  // Puts the values of each tag the record repeated that goes in front of
  // its earlier ones in that order, the latest first: joined once, so a
  // record costs time in proportion to its size however often it repeats.
  void putLatestFirst(RawRecord& record);
  // Skips the rest of a record: up to its ER line, or up to the next PT
  // line, which is left for the next call.
  void gotoEndofRec();

  InputStream& in_;
  const TagIndex& tags_;
  bool journalRecordsOnly_;
  Warnings warnings_;
  std::uint64_t stopAt_ = UINT64_MAX;
  bool stopped_ = false;
  std::uint64_t recordStart_ = 0;  // offset of the PT line
  std::uint64_t recordLine_ = 0;   // its line number
  std::uint32_t valuesRead_ = 0;   // tag values read in the current record
  std::string piece_;              // working storage of putLatestFirst, kept for its capacity
  // For each slot read in front, where its values after the first begin
  // in it (each after "; "), and the slots that hold such values.
  std::array<std::vector<std::size_t>, kSlotCount> laterStarts_;
  std::vector<Slot> repeatedSlots_;
};

}  // namespace refloom
