// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/export_parts.h"

#include "isi/record_start.h"

namespace refloom {

namespace {

// A look for a part's start reads little at a time: lines are short.
constexpr std::size_t kLookBlock = std::size_t{64} << 10;

}  // namespace

std::unique_ptr<InputStream> streamForLooks(const InputStream& in) {
  return in.readingFrom(0, kLookBlock);
}

// Scans forward line by line. With `from` at 100 it restarts at 99: if that byte is a newline, the
// first skip lands on 100 and a record there counts; otherwise the rest of a broken line is
// skipped. Neighbouring parts ask with the same `from`, so one's end is the other's beginning.
std::uint64_t partStartAfter(InputStream& look, std::uint64_t from, std::uint64_t size) {
  if (from == 0 || from >= size) return std::min(from, size);
  // From the byte before, so that a line beginning right at `from` is met.
  look.restartAt(from - 1);
  look.skipLine();
  while (!look.atEnd() && look.offset() < size) {
    const std::uint64_t at = look.offset();
    if (look.startsWith(kRecordStartTag)) {
      bool endsWithNewline = false;
      look.peekLine(&endsWithNewline);
      return endsWithNewline && !look.overran() ? at : size;
    }
    look.skipLine();
  }
  return size;
}

// `entries_` and `warnings_` are tied to `unwritten_` and `log_` of this same object, so a part
// must not be copied.
ExportPart::ExportPart(const PartSetting& setting)
    : setting_(setting),
      entries_(*setting.profile->layout, {setting.characters, &unwritten_}),
      warnings_(setting.warnings.keptIn(log_)) {}

void ExportPart::read(RecordReader& reader, InputStream& in, std::uint64_t until) {
  entries_.clear();
  records_.clear();
  accessions_.clear();
  log_.clear();
  unwritten_.clear();
  endedWithoutRecord_ = false;
  const Profile& profile = *setting_.profile;
  // Checked only between records, so a record that crosses `until` is still read whole.
  while (!in.atEnd() && in.offset() < until) {
    const ScanResult scan = reader.GetNextRecord(raw_);
    if (scan == ScanResult::kNoRecord) {
      endedWithoutRecord_ = !reader.stopped();
      return;
    }
    PartRecord& made = records_.emplace_back();
    // Counted after the scan, so warnings from reading this record are included; those from
    // building its entry fall to the next record.
    made.warningsBefore = log_.size();
    made.line = raw_.line;
    record_.clear();
    if (scan == ScanResult::kSkipped) {
      made.skipped = true;
      made.type = raw_.type;
    } else {
      // Copied now because buildEntry may take strings out of `raw_`.
      const std::string_view accession = raw_[Slot::kAccessionNumber];
      made.accessionAt = accessions_.size();
      made.accessionSize = accession.size();
      accessions_.append(accession);
      if (setting_.wantsDefaultRunPaper) {
        made.defaultRunPaper =
            defaultRunPaper_.of(raw_, profile.choices, setting_.defaultRunCharacters);
      }
      profile.buildEntry(raw_, record_, profile.choices);
      made.yields = yieldsEntry(record_, *profile.layout);
    }
    // Lets a character be noted again for each record, so leaving out a repeated paper doesn't
    // lose it for later ones.
    unwritten_.forgetSeen();
    // Skipped records add an empty entry, keeping indexes in step with `records_`.
    entries_.add(record_);
    made.charactersEnd = unwritten_.inOrder().size();
  }
}

}  // namespace refloom
