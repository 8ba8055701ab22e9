// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/conversion.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/utf8.h"
#include "bibtex/bibtex_text.h"
#include "bibtex/key_suffixes.h"
#include "convert/record_list.h"
#include "isi/raw_record.h"
#include "isi/record_reader.h"
#include "isi/record_start.h"

namespace refloom {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Exports name themselves on their first line: "FN ISI Export Format" in
// older ones, "FN Clarivate Analytics Web of Science" and the like today.
constexpr std::string_view kHeaderStart = "FN ";
// The "save as tab-delimited" form of an export: a header row of tags.
constexpr std::string_view kTabDelimitedStart = "PT\t";
// A MEDLINE (PubMed) file's lines: a four-character tag, a hyphen and a
// space; each record begins with its PMID, and its PT holds the type in words.
constexpr std::string_view kMedlineStarts[] = {"PMID- ", "PT  - "};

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

// Finds the records whose paper is written already: in the output file
// before the run, or by an earlier record of the run. Papers are told apart
// by their accession numbers as the entry writes them in `library`, so that
// they compare with the values read back from the file.
class RepeatedPapers {
 public:
  explicit RepeatedPapers(const RunSetting& setting) : setting_(setting) {}

  // Whether `record`, which gives an entry and would be listed as record
  // `number`, repeats a paper; if not, its paper counts as written by it.
  bool isRepeat(const ArticleRecord& record, std::uint64_t line, std::size_t number);
  // Called with the accession number of a record as read, before isRepeat
  // is asked of it: starts fetching what that will look at.
  void expect(std::string_view accession) const;
  // Tells the user of every record not written, with the keys as given at
  // last, then how many there were.
  void report(const std::vector<std::string>& keys) const;

 private:
  struct Repeat {
    std::uint64_t line;
    std::string accession;  // as the export gives it
    bool inOutput;
    std::string keyInOutput;    // when it is in the output
    std::size_t earlierRecord;  // when it came earlier in the run
  };
  // `accession` as read back from a `library` value; empty for none.
  std::string_view writtenForm(std::string_view accession);
  void reportOne(const Repeat& repeat, const std::vector<std::string>& keys) const;
  void reportCount() const;

  const RunSetting& setting_;
  // The papers written in the run, and for each the number of its record.
  AccessionIndex writtenInRun_;
  std::vector<std::size_t> recordsWritten_;
  std::vector<Repeat> repeats_;
  std::size_t inOutput_ = 0;
  std::string written_;  // working storage for writtenForm
};

std::string_view RepeatedPapers::writtenForm(std::string_view accession) {
  written_.clear();
  appendEscaped(written_, accession);
  return trimmedAccession(written_);
}

bool RepeatedPapers::isRepeat(const ArticleRecord& record, std::uint64_t line, std::size_t number) {
  const RecordText accessionText = setting_.profile->accession;
  if (accessionText == nullptr) return false;
  const std::string_view accession = record.*accessionText;
  const std::string_view written = writtenForm(accession);
  if (written.empty()) return false;
  if (setting_.accessionsInOutput != nullptr) {
    if (const auto key = setting_.accessionsInOutput->keyOf(written)) {
      repeats_.push_back(
          {line, std::string(trimmedAccession(accession)), true, std::string(*key), 0});
      ++inOutput_;
      return true;
    }
  }
  if (const auto place = writtenInRun_.placeOrInsert(written, {})) {
    repeats_.push_back(
        {line, std::string(trimmedAccession(accession)), false, {}, recordsWritten_[*place]});
    return true;
  }
  recordsWritten_.push_back(number);
  return false;
}

void RepeatedPapers::expect(std::string_view accession) const {
  if (setting_.profile->accession == nullptr) return;
  // The number as read is the number as written, but for the rare bytes
  // that the escaping changes.
  if (setting_.accessionsInOutput != nullptr) setting_.accessionsInOutput->prefetchFor(accession);
  writtenInRun_.prefetchFor(accession);
}

void RepeatedPapers::report(const std::vector<std::string>& keys) const {
  if (repeats_.empty() || !setting_.warnings.enabled()) return;
  for (const Repeat& repeat : repeats_) reportOne(repeat, keys);
  reportCount();
}

// "WOS:... is already in OUT as KEY; not written again"
void RepeatedPapers::reportOne(const Repeat& repeat, const std::vector<std::string>& keys) const {
  std::string text = repeat.accession;
  text.append(" is already ");
  if (repeat.inOutput) {
    text.append("in ").append(setting_.outputName).append(" as ").append(repeat.keyInOutput);
  } else {
    text.append("earlier in ").append(setting_.warnings.inputName());
    text.append(" as ").append(keys[repeat.earlierRecord]);
  }
  text.append("; not written again");
  setting_.warnings.sayAtLine(repeat.line, text);
}

// "N papers already in OUT or earlier in NAME were not written again"
void RepeatedPapers::reportCount() const {
  const std::size_t count = repeats_.size();
  std::string text = std::to_string(count);
  text.append(count == 1 ? " paper already " : " papers already ");
  if (inOutput_ > 0) text.append("in ").append(setting_.outputName);
  if (inOutput_ > 0 && inOutput_ < count) text.append(" or ");
  if (inOutput_ < count) text.append("earlier in ").append(setting_.warnings.inputName());
  text.append(count == 1 ? " was not written again" : " were not written again");
  setting_.warnings.say(text);
}

// Reads every record of the export into `records` as the run's profile
// makes them, telling the user of each record skipped and each that gives
// no entry, and leaving out those that repeat a paper. True when a last
// scan found no record: that leaves an empty key behind, never listed, but
// still a later key when suffixes are given. `raw` and `record` are working
// storage.
bool readRecords(InputStream& in, OutputSink& console, const RunSetting& setting,
                 RecordList& records, RepeatedPapers& repeats, RawRecord& raw,
                 ArticleRecord& record) {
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
      repeats.expect(raw[Slot::kAccessionNumber]);
      profile.buildEntry(raw, record, profile.choices);
      if (!givesEntry(profile, record)) {
        setting.warnings.sayAtLine(raw.line, noEntry);
      } else if (repeats.isRepeat(record, raw.line, records.size())) {
        continue;
      }
    }
    // A skipped record is still listed, with an empty key and no entry.
    records.add(record);
  }
  return false;
}

bool isMedlineLine(std::string_view line) {
  return line.starts_with(kMedlineStarts[0]) || line.starts_with(kMedlineStarts[1]);
}

// What the lines of an input without a header, from `from` bytes on, show
// it to be: an export once a record start comes, MEDLINE when one of its
// lines comes first. Reads on only up to that line.
InputKind kindOfLines(InputStream& in, std::size_t from) {
  for (std::size_t next = from; next != std::string_view::npos;) {
    const std::size_t lineStart = next;
    const std::string_view line = in.peekLineAt(lineStart, next);
    if (isMedlineLine(line)) return InputKind::kMedline;
    // A line that the end of input cuts off starts no record.
    if (next == std::string_view::npos) break;
    if (line.starts_with(kRecordStartTag) || gluedStartAt(in, lineStart)) return InputKind::kExport;
  }
  return InputKind::kNotAnExport;
}

// Tells the user of each character written as it is for want of a command.
void reportUnwritten(const UnwrittenCharacters& unwritten, const RunSetting& setting) {
  for (const char32_t codePoint : unwritten.inOrder()) {
    std::string text{setting.warnings.inputName()};
    text.append(": ").append(codePointName(codePoint));
    text.append(" has no LaTeX command; written as it is");
    setting.warnings.say(text);
  }
}

}  // namespace

InputKind kindOfInput(InputStream& in) {
  const std::string_view start = in.peekBytes(kByteOrderMark.size() + kHeaderStart.size());
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return InputKind::kUtf16;
  const std::size_t markSize = start.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  const std::string_view firstLine = start.substr(markSize);
  if (firstLine.starts_with(kTabDelimitedStart)) return InputKind::kTabDelimited;
  if (firstLine.starts_with(kHeaderStart)) return InputKind::kExport;
  return kindOfLines(in, markSize);
}

void initRead(InputStream& in, OutputSink& console, const Warnings& warnings) {
  in.skipPrefix(kByteOrderMark);
  std::size_t next = 0;
  const std::string_view first = in.peekLineAt(0, next);
  if (in.overran()) return;  // a first line too long, reported as the run fails
  if (!first.starts_with(kHeaderStart)) {
    warnings.sayAtLine(1, "no FN header line; read as an export");
    return;
  }
  echoLine(console, first, next != std::string_view::npos);
  // A header line that runs on into the first record's PT line is also that
  // record's start: it is left for the reader, and no version line follows.
  if (gluedStartAt(in, 0)) {
    console.write("\n\n");
    return;
  }
  in.skipLine();
  const std::string_view version = in.readLine();
  echoLine(console, version, !in.atEnd());
  console.write("\n");
}

int convertExport(InputStream& in, OutputSink& console, OutputSink& entries,
                  const RunSetting& setting) {
  initRead(in, console, setting.warnings);

  UnwrittenCharacters unwritten;
  const Characters characters = setting.ascii ? Characters::kAscii : setting.profile->characters;
  RecordList records(*setting.profile->layout, {characters, &unwritten});
  RawRecord raw;
  ArticleRecord record;
  RepeatedPapers repeats(setting);
  const bool trailingEmptyKey = readRecords(in, console, setting, records, repeats, raw, record);
  if (in.readError() != 0 || in.overran()) return 1;

  const std::size_t listed = records.size();
  std::vector<std::string>& keys = records.keys();
  if (trailingEmptyKey) keys.emplace_back();
  giveUniqueKeys(records, listed, setting);
  repeats.report(keys);
  reportUnwritten(unwritten, setting);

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
