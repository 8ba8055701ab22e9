// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/conversion.h"

#include <string>
#include <string_view>

#include "bibtex/key_suffixes.h"
#include "convert/record_list.h"
#include "isi/raw_record.h"
#include "isi/record_reader.h"

namespace refloom {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Exports name themselves on their first line: "FN ISI Export Format" in
// older ones, "FN Clarivate Analytics Web of Science" and the like today.
constexpr std::string_view kHeaderStart = "FN ";
constexpr std::string_view kRecordStart = "PT";
// The "save as tab-delimited" form of an export: a header row of tags.
constexpr std::string_view kTabDelimitedStart = "PT\t";

// Echoes a line as read, its line end given as a newline.
void echoLine(OutputSink& console, std::string_view line, bool endsWithNewline) {
  std::string text{line};
  if (endsWithNewline) text.push_back('\n');
  console.write(text);
}

// Tells the user that a record of a type the run does not read was skipped.
void reportSkippedRecord(OutputSink& console, std::string_view type) {
  std::string message = "I don't work with non-Journal entries yet\n   ";
  message.append(type);
  message.push_back('\n');
  console.write(message);
}

// Tells the user of every key moved off a key that was taken.
void reportKeyChanges(const std::vector<KeyChange>& changes, const std::vector<std::string>& keys,
                      const RunSetting& setting) {
  for (const KeyChange& change : changes) {
    std::string text = "key ";
    text.append(change.before);
    text.append(" is already in ");
    text.append(setting.outputName);
    text.append("; the new entry is ");
    text.append(keys[change.record]);
    setting.warnings.say(text);
  }
}

// Gives the records their final keys: the letters for keys they share,
// then new letters for keys that are taken, each change told.
void giveUniqueKeys(RecordList& records, std::size_t listed, const RunSetting& setting) {
  std::vector<std::string>& keys = records.keys();
  std::vector<std::size_t> baseSizes(keys.size());
  std::vector<bool> hasEntry(keys.size(), false);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    baseSizes[i] = keys[i].size();
    hasEntry[i] = i < listed && !records.entryFields(i).empty();
  }
  fixKeys(keys);
  static const KeySet kNoKeys;
  const KeySet& taken = setting.keysInOutput != nullptr ? *setting.keysInOutput : kNoKeys;
  reportKeyChanges(avoidTakenKeys(keys, baseSizes, hasEntry, taken), keys, setting);
}

// Reads every record of the export into `records` as the run's profile
// makes them, telling the user of each record skipped and each that gives
// no entry. True when a last scan found no record: that leaves an empty key
// behind, never listed, but still a later key when suffixes are given.
// `raw` and `record` are working storage.
bool readRecords(InputStream& in, OutputSink& console, const RunSetting& setting,
                 RecordList& records, RawRecord& raw, ArticleRecord& record) {
  const Profile& profile = *setting.profile;
  const std::string noEntry = noEntryWarning(profile);
  RecordReader reader(in, profile.read, setting.warnings);
  while (!in.atEnd()) {
    const ScanResult scan = reader.GetNextRecord(raw);
    if (scan == ScanResult::kNoRecord) return true;
    record.clear();
    if (scan == ScanResult::kSkipped) {
      reportSkippedRecord(console, raw.type);
    } else {
      profile.buildEntry(raw, record);
      if (!givesEntry(profile, record)) setting.warnings.sayAtLine(raw.line, noEntry);
    }
    // A skipped record is still listed, with an empty key and no entry.
    records.add(record);
  }
  return false;
}

}  // namespace

InputKind kindOfInput(InputStream& in) {
  const std::string_view start = in.peekBytes(kByteOrderMark.size() + kHeaderStart.size());
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return InputKind::kUtf16;
  const std::size_t markSize = start.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  const std::string_view firstLine = start.substr(markSize);
  if (firstLine.starts_with(kTabDelimitedStart)) return InputKind::kTabDelimited;
  if (firstLine.starts_with(kHeaderStart)) return InputKind::kExport;
  return in.holdsLineLedBy(kRecordStart, markSize) ? InputKind::kExport : InputKind::kNotAnExport;
}

void initRead(InputStream& in, OutputSink& console) {
  in.skipPrefix(kByteOrderMark);
  bool endsWithNewline = false;
  const std::string_view first = in.peekLine(&endsWithNewline);
  echoLine(console, first, endsWithNewline);
  if (!first.starts_with(kHeaderStart)) {
    std::string message = "ERROR reading input file\n     ";
    message.append(first);
    if (endsWithNewline) message.push_back('\n');
    message.push_back('\n');
    console.write(message);
    return;
  }
  in.skipLine();
  const std::string_view version = in.readLine();
  echoLine(console, version, !in.atEnd());
  console.write("\n");
}

int convertExport(InputStream& in, OutputSink& console, OutputSink& entries,
                  const RunSetting& setting) {
  initRead(in, console);

  RecordList records(*setting.profile->layout);
  RawRecord raw;
  ArticleRecord record;
  const bool trailingEmptyKey = readRecords(in, console, setting, records, raw, record);
  if (in.readError() != 0) return 1;

  const std::size_t listed = records.size();
  std::vector<std::string>& keys = records.keys();
  if (trailingEmptyKey) keys.emplace_back();
  giveUniqueKeys(records, listed, setting);

  std::string keyLine;
  std::string opening;
  for (std::size_t i = 0; i < listed; ++i) {
    keyLine.assign(keys[i]);
    keyLine.push_back('\n');
    console.write(keyLine);
    const std::string_view fields = records.entryFields(i);
    if (fields.empty()) continue;
    opening.assign(entryOpening(records.entryType(i)));
    opening.append(keys[i]);
    entries.write(opening);
    entries.write(fields);
  }
  return 0;
}

}  // namespace refloom
