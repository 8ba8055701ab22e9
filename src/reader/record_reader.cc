// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "reader/record_reader.h"

namespace refloom {

namespace {

constexpr std::string_view kRecordStartTag = "PT";
constexpr std::string_view kJournalType = "J";

// A tag line's value: the line after its tag, less the `skip` characters that
// remain of the tag and the space behind it.
std::string_view valueAfter(std::string_view rest, std::size_t skip) {
  return rest.size() > skip ? rest.substr(skip) : std::string_view{};
}

bool isLineEnd(int c) { return c == '\n' || c == InputStream::kEnd; }

// Lines an export holds between records by design: empty lines and the file
// and record framing. Passing over them is no loss worth a warning.
bool isFramingLine(std::string_view line) {
  if (line.empty()) return true;
  const std::string_view tag = line.substr(0, 2);
  return tag == "FN" || tag == "VR" || tag == "EF" || tag == "ER";
}

// The record type is the fourth character of the PT line; a three-character
// line yields its newline there, a shorter one no type at all.
void takeRecordType(std::string_view ptLine, std::string& type) {
  if (ptLine.size() > 3) {
    type.push_back(ptLine[3]);
  } else if (ptLine.size() == 3) {
    type.push_back('\n');
  }
}

std::string_view separatorOf(Read read) {
  switch (read) {
    case Read::kAnded:
      return " and ";
    case Read::kLines:
      return "\n";
    default:
      return " ";
  }
}

}  // namespace

RecordReader::RecordReader(InputStream& in, const ReadProfile& profile, Warnings warnings)
    : in_(in),
      tags_(*profile.tags),
      journalRecordsOnly_(profile.journalRecordsOnly),
      warnings_(warnings) {
  if (warnings_.enabled()) in_.countLines();
}

ScanResult RecordReader::GetNextRecord(RawRecord& record) {
  record.clear();
  valuesRead_ = 0;
  std::string_view ptLine;
  if (!findRecordStart(ptLine)) return ScanResult::kNoRecord;
  takeRecordType(ptLine, record.type);
  record.line = recordLine_;
  if (journalRecordsOnly_ && record.type != kJournalType) {
    gotoEndofRec();
    return ScanResult::kSkipped;
  }
  readRecordLines(record);
  return ScanResult::kRead;
}

bool RecordReader::findRecordStart(std::string_view& ptLine) {
  bool inSkippedRun = false;
  for (;;) {
    const std::uint64_t lineStart = in_.offset();
    const std::string_view line = in_.readLine();
    if (!in_.atEnd() && line.substr(0, 2) == kRecordStartTag) {
      ptLine = line;
      if (warnings_.enabled()) recordLine_ = in_.lineNumberAt(lineStart);
      return true;
    }
    // One warning for each run of lines that were lost, at its first line.
    if (warnings_.enabled()) {
      const bool lost = !isFramingLine(line);
      if (lost && !inSkippedRun) {
        warnings_.sayAtLine(in_.lineNumberAt(lineStart), "skipped, not inside a record");
      }
      inSkippedRun = lost;
    }
    if (in_.atEnd()) return false;
  }
}

void RecordReader::readRecordLines(RawRecord& record) {
  LineState state = LineState::kLineStart;
  while (!in_.atEnd()) {
    // A record whose ER line is missing ends where the next one begins.
    if (state == LineState::kLineStart && in_.startsWith(kRecordStartTag)) return;
    const int first = in_.getChar();
    if (first == InputStream::kEnd) return;
    // An empty line (or a newline right after a tag) just ends that line, so
    // the line after it is read as a line of its own.
    if (first == '\n') {
      state = LineState::kLineStart;
      continue;
    }
    state = readTagLine(first, record);
    if (state == LineState::kRecordEnd) return;
  }
}

RecordReader::LineState RecordReader::readTagLine(int first, RawRecord& record) {
  const TagIndex::FirstByte lead = tags_.first[static_cast<std::size_t>(first)];
  if (lead.lead == TagIndex::Lead::kUnread) {
    // Continuation lines after an unread field are discarded the same way, so
    // a run of them (cited references, addresses) is skipped in one go.
    in_.skipLinesWhileLed(' ');
    return LineState::kLineStart;
  }
  if (lead.lead == TagIndex::Lead::kWholeTag) {
    readValue(kTagTable[lead.row - 1], 2, record);
    return LineState::kLineStart;
  }
  const int second = in_.getChar();
  if (isLineEnd(second)) return LineState::kLineStart;
  const std::uint8_t row = tags_.rowFor(first, second);
  // The space that follows the tag is then read as a tag byte of its own and
  // discards the remainder.
  if (row == 0) return LineState::kMidLine;
  const TagRow& tag = kTagTable[row - 1];
  switch (tag.read) {
    case Read::kSkipLine:
      in_.skipLine();
      return LineState::kLineStart;
    case Read::kRecordEnd:
      in_.skipLine();
      // The blank line after ER, unless the next record follows at once.
      if (!in_.startsWith(kRecordStartTag)) in_.skipLine();
      return LineState::kRecordEnd;
    default:
      readValue(tag, 1, record);
      return LineState::kLineStart;
  }
}

void RecordReader::readValue(const TagRow& row, std::size_t skip, RawRecord& record) {
  std::string& value = record[row.slot];
  const bool repeated = record.has(row.slot);
  record.order[static_cast<std::size_t>(row.slot)] = ++valuesRead_;
  switch (row.read) {
    case Read::kFirstLine:
      value.assign(valueAfter(in_.readLine(), skip));
      return;
    case Read::kInFront:
      if (!repeated) break;
      readMulti(piece_, separatorOf(row.read));
      piece_.append("; ");
      piece_.append(value);
      value.swap(piece_);
      return;
    default:
      break;
  }
  readMulti(value, separatorOf(row.read));
}

void RecordReader::readMulti(std::string& dest, std::string_view separator) {
  dest.assign(valueAfter(in_.readLine(), 1));
  while (in_.peekChar() == ' ') {
    in_.getChar();
    // The space just read and two more make the continuation indent.
    dest.append(separator);
    dest.append(valueAfter(in_.readLine(), 2));
  }
}

void RecordReader::gotoEndofRec() {
  for (;;) {
    if (in_.startsWith(kRecordStartTag)) return;
    const bool recordEnd = in_.startsWith("ER\n") || in_.startsWith("ER\r\n");
    in_.skipLine();
    if (recordEnd || in_.atEnd()) return;
  }
}

}  // namespace refloom
