// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/conversion.h"

#include <string>
#include <string_view>
#include <vector>

#include "bibtex/bibtex_text.h"
#include "bibtex/key_suffixes.h"
#include "convert/record_list.h"
#include "convert/repeated_papers.h"
#include "isi/export_format.h"
#include "isi/raw_record.h"
#include "isi/record_reader.h"
#include "text/utf8.h"

namespace refloom {

namespace {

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
    hasEntry[i] = i < listed && records.hasEntry(i);
  }
  fixKeys(keys);
  static const KeySet kNoKeys;
  const KeySet& taken = setting.keysInOutput != nullptr ? *setting.keysInOutput : kNoKeys;
  reportKeyChanges(avoidTakenKeys(keys, baseSizes, hasEntry, taken), keys, setting);
}

// Reads every record of one input into `records` as the run's profile
// makes them, telling the user of each record skipped and each that gives
// no entry, and leaving out those that repeat a paper. True when a last
// scan found no record: that leaves an empty key behind, never listed, but
// still a later key when suffixes are given. `raw` and `record` are working
// storage.
bool readRecords(InputStream& in, OutputSink& console, const Profile& profile,
                 const Warnings& warnings, std::size_t input, RecordList& records,
                 RepeatedPapers& repeats, RunCounts& counts, RawRecord& raw,
                 ArticleRecord& record) {
  const std::string noEntry = noEntryWarning(profile);
  RecordReader reader(in, profile.read, warnings);
  while (!in.atEnd()) {
    const ScanResult scan = reader.GetNextRecord(raw);
    if (scan == ScanResult::kNoRecord) return true;
    record.clear();
    if (scan == ScanResult::kSkipped) {
      reportSkippedRecord(console, raw.type);
      ++counts.recordsLeftOut;
    } else {
      repeats.expect(raw);
      profile.buildEntry(raw, record, profile.choices);
      if (!yieldsEntry(record, *profile.layout)) {
        warnings.sayAtLine(raw.line, noEntry);
      } else if (repeats.isRepeat(raw, record, input, records.size())) {
        continue;
      }
    }
    // A skipped record is still listed, with an empty key and no entry.
    records.add(record);
  }
  return false;
}

// Tells the user of each character written as it is for want of a command,
// once, naming the input it came first in: input i brought in those before
// `noted[i]`.
void reportUnwritten(const UnwrittenCharacters& unwritten, const std::vector<std::size_t>& noted,
                     const std::vector<Warnings>& inputs) {
  std::size_t input = 0;
  for (std::size_t i = 0; i < unwritten.inOrder().size(); ++i) {
    while (i >= noted[input]) ++input;
    std::string text{inputs[input].inputName()};
    text.append(": ").append(codePointName(unwritten.inOrder()[i]));
    text.append(" has no LaTeX command; written as it is");
    inputs[input].say(text);
  }
}

}  // namespace

int convertExports(std::span<const ExportInput> inputs, OutputSink& console, OutputSink& entries,
                   const RunSetting& setting, RunCounts* counts) {
  std::vector<Warnings> warnings;
  warnings.reserve(inputs.size());
  for (const ExportInput& input : inputs) warnings.push_back(setting.warnings.forInput(input.name));
  const Profile& profile = *setting.profile;
  UnwrittenCharacters unwritten;
  // Of the characters noted, how many each input had brought in by its end.
  std::vector<std::size_t> unwrittenBy;
  const Characters characters = setting.ascii ? Characters::kAscii : profile.characters;
  RecordList records(*profile.layout, {characters, &unwritten});
  if (setting.putAsideNear != nullptr) records.putAsideBeyond(kEntryMemory, setting.putAsideNear);
  RawRecord raw;
  ArticleRecord record;
  const Characters defaultCharacters =
      setting.ascii ? Characters::kAscii : kDefaultProfile.characters;
  RepeatedPapers repeats(profile, defaultCharacters,
                         {setting.accessionsInOutput, setting.papersInOutput}, setting.outputName,
                         warnings, records);
  RunCounts counted;
  // The inputs are read as if they were one: only a last scan of the last
  // one leaves the trailing empty key.
  bool trailingEmptyKey = false;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    InputStream& in = inputs[i].in;
    initRead(in, console, warnings[i]);
    trailingEmptyKey =
        readRecords(in, console, profile, warnings[i], i, records, repeats, counted, raw, record);
    if (in.readError() != 0 || in.overran()) return 1;
    unwrittenBy.push_back(unwritten.inOrder().size());
  }
  if (repeats.scratchError() != 0) {
    counted.scratchError = repeats.scratchError();
    if (counts != nullptr) *counts = counted;
    return 1;
  }

  const std::size_t listed = records.size();
  std::vector<std::string>& keys = records.keys();
  if (trailingEmptyKey) keys.emplace_back();
  giveUniqueKeys(records, listed, setting);
  repeats.report(keys);
  reportUnwritten(unwritten, unwrittenBy, warnings);

  std::string keyLine;
  std::string opening;
  RecordList::Reader entryTexts(records);
  for (std::size_t i = 0; i < listed; ++i) {
    keyLine.assign(keys[i]);
    keyLine.push_back('\n');
    console.write(keyLine);
    const std::string_view fields = entryTexts.next();
    if (entryTexts.error() != 0) {
      counted.scratchError = entryTexts.error();
      if (counts != nullptr) *counts = counted;
      return 1;
    }
    if (fields.empty()) continue;
    opening.assign(entryOpening(records.entryType(i)));
    opening.append(keys[i]);
    entries.write(opening);
    entries.write(fields);
    ++counted.entries;
  }
  if (counts != nullptr) *counts = counted;
  return 0;
}

int convertExport(InputStream& in, OutputSink& console, OutputSink& entries,
                  const RunSetting& setting) {
  const ExportInput input{in, setting.warnings.inputName()};
  return convertExports({&input, 1}, console, entries, setting);
}

}  // namespace refloom
