// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "isi/record_reader.h"

#include "isi/record_start.h"

namespace refloom {

namespace {

constexpr std::string_view kJournalType = "J";
// Between the values of a tag read in front of its earlier ones.
constexpr std::string_view kInFrontSeparator = "; ";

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
  if (read == Read::kAnded) return " and ";
  return read == Read::kLines ? "\n" : " ";
}

}  // namespace

RecordReader::RecordReader(InputStream& in, const ReadProfile& profile, Warnings warnings)
    : in_(in),
      tags_(*profile.tags),
      journalRecordsOnly_(profile.journalRecordsOnly),
      warnings_(warnings) {}

ScanResult RecordReader::GetNextRecord(RawRecord& record) {
  record.clear();
  valuesRead_ = 0;
  if (!findRecordStart(record.type)) return ScanResult::kNoRecord;
  if (recordStart_ >= stopAt_) {
    stopped_ = true;
    return ScanResult::kNoRecord;
  }
  record.line = recordLine_;
  if (journalRecordsOnly_ && record.type != kJournalType) {
    gotoEndofRec();
    return ScanResult::kSkipped;
  }
  readRecordLines(record);
  // A record cut short by a line or record too long is none.
  if (in_.overran()) return ScanResult::kNoRecord;
  putLatestFirst(record);
  return ScanResult::kRead;
}

bool RecordReader::findRecordStart(std::string& type) {
  bool inSkippedRun = false;
  for (;;) {
    const std::uint64_t lineStart = in_.offset();
    const std::string_view line = in_.readLine();
    if (!in_.atEnd() && line.starts_with(kRecordStartTag)) {
      takeRecordType(line, type);
      recordStart_ = lineStart;
      recordLine_ = in_.lineNumberAt(lineStart);
      return true;
    }
    // Told before the look for a glued start, which may move the line's bytes.
    const bool lost = !isFramingLine(line);
    if (!in_.atEnd() && takeGluedRecordType(line, type)) {
      recordStart_ = lineStart;
      recordLine_ = in_.lineNumberAt(lineStart);
      warnings_.sayAtLine(recordLine_, "record start found after other text; the record is read");
      return true;
    }
    // One warning for each run of lines that were lost, at its first line.
    if (warnings_.enabled()) {
      if (lost && !inSkippedRun) {
        warnings_.sayAtLine(in_.lineNumberAt(lineStart), "skipped, not inside a record");
      }
      inSkippedRun = lost;
    }
    if (in_.atEnd()) return false;
  }
}

bool RecordReader::takeGluedRecordType(std::string_view line, std::string& type) {
  const std::string_view glued = gluedRecordType(line);
  if (glued.empty()) return false;
  // Kept before the look at the next line, which may move the line's bytes.
  type.assign(glued);
  if (tagLineAt(in_, 0)) return true;
  type.clear();
  return false;
}

bool RecordReader::nextLineStartsRecord() {
  // Mostly the blank line that follows ER.
  if (in_.peekChar() == '\n') return false;
  return in_.startsWith(kRecordStartTag) || gluedStartAt(in_, 0);
}

void RecordReader::readRecordLines(RawRecord& record) {
  LineState state = LineState::kLineStart;
  while (!in_.atEnd()) {
    // The values kept grow with the record: a record longer than the
    // longest line ends the input.
    if (in_.offset() - recordStart_ > in_.longestLine()) [[unlikely]] {
      in_.endAtLongRecord(recordLine_, in_.longestLine());
      return;
    }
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
    // Lines of tags the profile does not read are the most common: their
    // continuation lines are discarded the same way, so a run of them (cited
    // references, addresses) is skipped in one go.
    if (tags_.first[static_cast<std::size_t>(first)].lead == TagIndex::Lead::kUnread) {
      in_.skipLinesWhileLed(' ');
      state = LineState::kLineStart;
      continue;
    }
    state = readTagLine(first, record);
    if (state == LineState::kRecordEnd) return;
  }
}

RecordReader::LineState RecordReader::readTagLine(int first, RawRecord& record) {
  const TagIndex::FirstByte& lead = tags_.first[static_cast<std::size_t>(first)];
  // Pointed at, not copied: a copy went through the stack in pieces and was
  // read back whole at once, a stall that cost more than the dispatch.
  const TagAction* action = &lead.action;
  std::size_t skip = 2;  // a one-letter row leaves the tag's second letter unread
  if (lead.lead == TagIndex::Lead::kTwoLetters) {
    const int second = in_.getChar();
    if (isLineEnd(second)) return LineState::kLineStart;
    action = &tags_.actionFor(first, second);
    skip = 1;
  }
  switch (action->read) {
    case Read::kRestUnread:
      // The space that follows the tag is then read as a tag byte of its own
      // and discards the remainder.
      return LineState::kMidLine;
    case Read::kSkipLine:
      in_.skipLine();
      return LineState::kLineStart;
    case Read::kRecordEnd:
      in_.skipLine();
      // The blank line after ER, unless the next record follows at once.
      if (!nextLineStartsRecord()) in_.skipLine();
      return LineState::kRecordEnd;
    default:
      readValue(*action, skip, record);
      return LineState::kLineStart;
  }
}

inline void RecordReader::readValue(const TagAction& action, std::size_t skip, RawRecord& record) {
  if (action.keptWhen.slot != Slot::kNone &&
      !record[action.keptWhen.slot].starts_with(action.keptWhen.prefix)) {
    in_.skipLine();
    return;
  }
  const auto slot = static_cast<std::size_t>(action.slot);
  std::string& value = record.values[slot];
  const bool repeated = record.order[slot] != 0;
  record.order[slot] = ++valuesRead_;
  if (action.read == Read::kFirstLine) {
    value.assign(valueAfter(in_.readLine(), skip));
  } else if (action.read == Read::kInFront && repeated) {
    // Kept in reading order for now: putting each in front at once would
    // copy all the earlier ones at every repeat.
    std::vector<std::size_t>& starts = laterStarts_[slot];
    if (starts.empty()) repeatedSlots_.push_back(action.slot);
    value.append(kInFrontSeparator);
    starts.push_back(value.size());
    appendMulti(value, separatorOf(action.read));
  } else {
    readMulti(value, separatorOf(action.read));
  }
}

void RecordReader::readMulti(std::string& dest, std::string_view separator) {
  dest.clear();
  appendMulti(dest, separator);
}

void RecordReader::appendMulti(std::string& dest, std::string_view separator) {
  dest.append(valueAfter(in_.readLine(), 1));
  while (in_.peekChar() == ' ') {
    in_.getChar();
    // The space just read and two more make the continuation indent.
    dest.append(separator);
    dest.append(valueAfter(in_.readLine(), 2));
  }
}

void RecordReader::putLatestFirst(RawRecord& record) {
  for (const Slot slot : repeatedSlots_) {
    std::vector<std::size_t>& starts = laterStarts_[static_cast<std::size_t>(slot)];
    std::string& value = record[slot];
    piece_.clear();
    piece_.reserve(value.size());
    std::size_t end = value.size();
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
      piece_.append(value, *start, end - *start);
      piece_.append(kInFrontSeparator);
      end = *start - kInFrontSeparator.size();
    }
    piece_.append(value, 0, end);
    value.swap(piece_);
    starts.clear();
  }
  repeatedSlots_.clear();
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
