// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/conversion.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bibtex/bibtex_text.h"
#include "bibtex/key_suffixes.h"
#include "convert/export_parts.h"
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

// The records of the run, taken from the parts of its inputs in input order:
// what one reader of every input in turn would have made of them.
class RunRecords {
 public:
  RunRecords(const RunSetting& setting, const std::vector<Warnings>& warnings, OutputSink& console)
      : setting_(setting),
        profile_(*setting.profile),
        warnings_(warnings),
        console_(console),
        noEntry_(noEntryWarning(profile_)),
        records_(*profile_.layout),
        repeats_(profile_, {setting.accessionsInOutput, setting.papersInOutput}, setting.outputName,
                 warnings, records_) {
    if (setting.putAsideNear != nullptr) {
      records_.putAsideBeyond(kEntryMemory, setting.putAsideNear);
    }
  }

  // How a part of input `input` is to be read.
  PartSetting partSetting(std::size_t input) const {
    PartSetting part;
    part.profile = &profile_;
    part.characters = setting_.ascii ? Characters::kAscii : profile_.characters;
    part.defaultRunCharacters = setting_.ascii ? Characters::kAscii : kDefaultProfile.characters;
    part.wantsDefaultRunPaper = repeats_.wantsDefaultRunPaper();
    part.warnings = warnings_[input];
    return part;
  }

  // Takes the records of `part` of input `input`, whose line numbers count
  // on from `linesBefore`, as the reader met them: its warnings, the
  // records left out and those kept. When its entries were put aside in the
  // run's scratch file (`putAside`), they are taken where they are;
  // otherwise copied.
  void take(ExportPart& part, std::size_t input, std::uint64_t linesBefore, bool putAside = false);

  // Ends input `input`: the characters it brought in are told as its own.
  void endInput() { unwrittenBy_.push_back(unwritten_.inOrder().size()); }

  RecordList& records() { return records_; }
  RepeatedPapers& repeats() { return repeats_; }
  RunCounts& counts() { return counts_; }
  const UnwrittenCharacters& unwritten() const { return unwritten_; }
  const std::vector<std::size_t>& unwrittenBy() const { return unwrittenBy_; }

 private:
  const RunSetting& setting_;
  const Profile& profile_;
  const std::vector<Warnings>& warnings_;
  OutputSink& console_;
  const std::string noEntry_;
  RecordList records_;
  RepeatedPapers repeats_;
  RunCounts counts_;
  UnwrittenCharacters unwritten_;
  // Of the characters noted, how many each input had brought in by its end.
  std::vector<std::size_t> unwrittenBy_;
};

void RunRecords::take(ExportPart& part, std::size_t input, std::uint64_t linesBefore,
                      bool putAside) {
  const Warnings& warnings = warnings_[input];
  RecordList& made = part.entries();
  RecordList::Reader entryTexts(made);
  if (putAside) records_.takeBlocksOf(made);
  std::size_t told = 0;
  std::size_t charactersFrom = 0;
  for (std::size_t i = 0; i < part.records().size(); ++i) {
    const PartRecord& record = part.records()[i];
    part.log().tell(warnings, linesBefore, told, record.warningsBefore);
    told = record.warningsBefore;
    const std::string_view fields = entryTexts.next();
    const std::size_t charactersTo = record.charactersEnd;
    const std::size_t charactersBegin = std::exchange(charactersFrom, charactersTo);
    if (record.skipped) {
      reportSkippedRecord(console_, record.type);
      ++counts_.recordsLeftOut;
    } else if (!record.yields) {
      warnings.sayAtLine(linesBefore + record.line, noEntry_);
    } else {
      const PaperFacts facts{part.accessionOf(record), linesBefore + record.line, fields,
                             record.defaultRunPaper};
      if (repeats_.isRepeat(facts, input, records_.size())) {
        if (putAside) records_.leaveOut(made, i);
        continue;
      }
    }
    for (std::size_t c = charactersBegin; c < charactersTo; ++c) {
      unwritten_.note(part.characters()[c]);
    }
    // A skipped record is still listed, with an empty key and no entry.
    if (putAside) {
      records_.addTaken(made, i);
    } else {
      records_.addMade(std::move(made.keys()[i]), made.entryType(i), fields);
    }
  }
  part.log().tell(warnings, linesBefore, told, part.log().size());
}

// The bytes of input a part holds, about.
constexpr std::uint64_t kPartBytes = std::uint64_t{4} << 20;

// Reads the input `in` from where it stands in parts on one thread, each
// taken into `run` once read; true when a last look for a record found the
// input's end, which leaves the trailing empty key.
bool readInTurn(InputStream& in, std::size_t input, RunRecords& run, std::uint64_t partBytes) {
  const PartSetting setting = run.partSetting(input);
  ExportPart part(setting);
  RecordReader reader(in, setting.profile->read, part.warnings());
  bool endedWithoutRecord = false;
  while (!in.atEnd() && in.readError() == 0 && !in.overran()) {
    part.read(reader, in, in.offset() + partBytes);
    run.take(part, input, 0);
    endedWithoutRecord = part.endedWithoutRecord();
    if (endedWithoutRecord) break;
  }
  return endedWithoutRecord;
}

// The parts of one input read side by side by `jobs` threads and taken into
// the run in input order by the calling thread, which holds up the readers
// when it falls behind, so that few parts wait at any time.
class PartsSideBySide {
 public:
  PartsSideBySide(InputStream& in, std::size_t input, RunRecords& run, std::uint64_t size,
                  std::size_t jobs, std::uint64_t partBytes)
      : in_(in),
        input_(input),
        run_(run),
        size_(size),
        first_(in.offset()),
        partBytes_(partBytes),
        parts_((size - first_ + partBytes - 1) / partBytes),
        // A thread more than the parts would find nothing to read.
        jobs_(static_cast<std::size_t>(std::min<std::uint64_t>(jobs, parts_))),
        scratch_(run.records().scratch()) {
    for (std::size_t i = 0; i < jobs_ + 2; ++i) {
      slots_.push_back(std::make_unique<Slot>(run.partSetting(input)));
    }
  }

  // Reads every part; true as readInTurn. None when no thread could be
  // started (under a tight memory limit, say): then nothing was read.
  std::optional<bool> read();

 private:
  struct Slot {
    explicit Slot(const PartSetting& partSetting) : setting(partSetting) {}
    PartSetting setting;
    std::unique_ptr<ExportPart> made;
    std::unique_ptr<InputStream> stream;  // of a part after the first
    std::unique_ptr<InputStream> look;    // for where parts begin
    bool ready = false;
    bool empty = false;           // no byte of the input is in it
    bool putAside = false;        // its entries are in the run's scratch file
    std::uint64_t linesRead = 0;  // up to the next part's first line
  };
  Slot& slotOf(std::uint64_t part) { return *slots_[part % slots_.size()]; }
  // Reads parts for as long as there are any to read.
  void work();
  void readPart(Slot& slot, std::uint64_t part);
  // Takes the parts in order as they are ready; true as read().
  bool takeInOrder();

  InputStream& in_;
  std::size_t input_;
  RunRecords& run_;
  std::uint64_t size_;
  std::uint64_t first_;  // where the first part begins
  std::uint64_t partBytes_;
  std::uint64_t parts_;
  std::size_t jobs_;
  std::vector<std::unique_ptr<Slot>> slots_;
  // Where the readers put their parts' entries aside, when the run puts
  // entries aside: the thread that takes them then copies none.
  ScratchFile* scratch_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t nextToRead_ = 0;
  std::uint64_t nextToTake_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
};

std::optional<bool> PartsSideBySide::read() {
  std::vector<std::thread> workers;
  workers.reserve(jobs_);
  try {
    for (std::size_t i = 0; i < jobs_; ++i) workers.emplace_back([this] { work(); });
  } catch (const std::exception&) {
    // As many threads as the system gives read the parts.
    if (workers.empty()) return std::nullopt;
  }
  bool endedWithoutRecord = false;
  try {
    endedWithoutRecord = takeInOrder();
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers) worker.join();
  if (failure_) std::rethrow_exception(failure_);
  return endedWithoutRecord;
}

void PartsSideBySide::work() {
  for (;;) {
    Slot* slot = nullptr;
    std::uint64_t part = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] {
        return stopping_ || nextToRead_ >= parts_ || nextToRead_ < nextToTake_ + slots_.size();
      });
      if (stopping_ || nextToRead_ >= parts_) return;
      part = nextToRead_++;
      slot = &slotOf(part);
    }
    try {
      readPart(*slot, part);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      stopping_ = true;
      changed_.notify_all();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot->ready = true;
    }
    changed_.notify_all();
  }
}

void PartsSideBySide::readPart(Slot& slot, std::uint64_t part) {
  if (!slot.look) slot.look = streamForLooks(in_);
  const std::uint64_t begin =
      part == 0 ? first_ : partStartAfter(*slot.look, first_ + part * partBytes_, size_);
  const std::uint64_t end =
      part + 1 == parts_ ? UINT64_MAX
                         : partStartAfter(*slot.look, first_ + (part + 1) * partBytes_, size_);
  // No line that begins a record between two cuts: the part is empty.
  slot.empty = begin >= std::min(end, size_);
  slot.linesRead = 0;
  slot.putAside = false;
  if (slot.empty) return;
  if (!slot.made) slot.made = std::make_unique<ExportPart>(slot.setting);
  // The first part goes on in the input's own stream, past its header.
  InputStream* in = &in_;
  if (part != 0) {
    if (slot.stream) {
      slot.stream->restartAt(begin);
    } else {
      slot.stream = in_.readingFrom(begin);
    }
    in = slot.stream.get();
  }
  RecordReader reader(*in, slot.setting.profile->read, slot.made->warnings());
  reader.stopBefore(end);
  slot.made->read(reader, *in);
  slot.linesRead = reader.stopped() ? reader.stopLine() - 1 : 0;
  slot.putAside = scratch_ != nullptr && slot.made->entries().putBlocksAsideIn(*scratch_);
}

bool PartsSideBySide::takeInOrder() {
  // The first part counts its lines from the input's start, the others
  // from their own.
  std::uint64_t linesBefore = 0;
  bool endedWithoutRecord = false;
  for (std::uint64_t part = 0; part < parts_; ++part) {
    Slot& slot = slotOf(part);
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return slot.ready || failure_; });
      if (failure_) return false;
    }
    if (!slot.empty) {
      run_.take(*slot.made, input_, linesBefore, slot.putAside);
      endedWithoutRecord = slot.made->endedWithoutRecord();
    }
    const bool ownStream = part != 0 && !slot.empty;
    if (ownStream && (slot.stream->readError() != 0 || slot.stream->overran())) {
      in_.endAs(*slot.stream, linesBefore);
    }
    const bool failed = in_.readError() != 0 || in_.overran();
    linesBefore += slot.linesRead;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot.ready = false;
      ++nextToTake_;
    }
    changed_.notify_all();
    if (failed) return false;
  }
  return endedWithoutRecord;
}

// Reads the records of one input into `run`, side by side on `jobs` threads
// where the input is large and can be read again from any offset; true as
// readInTurn.
bool readRecords(InputStream& in, std::size_t input, RunRecords& run, std::size_t jobs,
                 std::uint64_t partBytes) {
  const std::optional<std::uint64_t> size = jobs > 1 ? in.sizeToReadAgain() : std::nullopt;
  if (!size || *size <= in.offset() || *size - in.offset() < 2 * partBytes) {
    return readInTurn(in, input, run, partBytes);
  }
  PartsSideBySide parts(in, input, run, *size, jobs, partBytes);
  if (const std::optional<bool> endedWithoutRecord = parts.read()) return *endedWithoutRecord;
  return readInTurn(in, input, run, partBytes);
}

}  // namespace

int convertExports(std::span<const ExportInput> inputs, OutputSink& console, OutputSink& entries,
                   const RunSetting& setting, RunCounts* counts) {
  std::vector<Warnings> warnings;
  warnings.reserve(inputs.size());
  for (const ExportInput& input : inputs) warnings.push_back(setting.warnings.forInput(input.name));
  RunRecords run(setting, warnings, console);
  RunCounts& counted = run.counts();
  const std::uint64_t partBytes = setting.partBytes != 0 ? setting.partBytes : kPartBytes;
  // The inputs are read as if they were one: only a last scan of the last
  // one leaves the trailing empty key.
  bool trailingEmptyKey = false;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    InputStream& in = inputs[i].in;
    initRead(in, console, warnings[i]);
    trailingEmptyKey = readRecords(in, i, run, std::max<std::size_t>(setting.jobs, 1), partBytes);
    if (in.readError() != 0 || in.overran()) return 1;
    run.endInput();
  }
  RecordList& records = run.records();
  if (run.repeats().scratchError() != 0) {
    counted.scratchError = run.repeats().scratchError();
    if (counts != nullptr) *counts = counted;
    return 1;
  }

  const std::size_t listed = records.size();
  std::vector<std::string>& keys = records.keys();
  if (trailingEmptyKey) keys.emplace_back();
  giveUniqueKeys(records, listed, setting);
  run.repeats().report(keys);
  reportUnwritten(run.unwritten(), run.unwrittenBy(), warnings);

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
