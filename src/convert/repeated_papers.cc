// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/repeated_papers.h"

#include "bibtex/bibtex_text.h"
#include "convert/default_entry.h"
#include "text/ascii.h"

namespace refloom {

namespace {

using R = ArticleRecord;

struct ComparedField {
  PaperField field;
  RecordText text;
  EscapeStyle style;
};
// The fields compared, as the default layout writes them.
constexpr ComparedField kComparedFields[] = {
    {PaperField::kAuthor, &R::author, EscapeStyle::kName},
    {PaperField::kTitle, &R::title, EscapeStyle::kText},
    {PaperField::kJournal, &R::journal, EscapeStyle::kText},
    {PaperField::kYear, &R::year, EscapeStyle::kText},
    {PaperField::kVolume, &R::volume, EscapeStyle::kText},
    {PaperField::kIssue, &R::issue, EscapeStyle::kText},
    {PaperField::kPages, &R::pages, EscapeStyle::kText},
};

// The paper of a default-run entry: its fields as the entry writer writes
// them, with the characters outside ASCII as `characters` says; none
// without a title.
std::optional<PaperDigest> defaultEntryPaper(const ArticleRecord& record, Characters characters) {
  PaperFields fields;
  ValueDigest value;
  DigestOutput out(value);
  ValueWriting writing;
  writing.form = characters;
  for (const ComparedField& compared : kComparedFields) {
    writing.style = compared.style;
    writeValueTo(out, record.*compared.text, writing);
    const bool empty = value.empty();
    fields.set(compared.field, value.finish(), empty);
  }
  if (!fields.hasTitle()) return std::nullopt;
  return fields.digest();
}

constexpr std::string_view kJournalType = "J";
// The default run reads an article number in this journal only.
constexpr std::string_view kArticleNumberJournal = "PHYSICAL REVIEW";

}  // namespace

std::optional<PaperDigest> DefaultRunPaper::of(const RawRecord& raw, const EntryChoices& choices,
                                               Characters characters) {
  // Of a journal record, read as the default run reads it.
  if (raw.type != kJournalType || raw[Slot::kAuthors].empty()) return std::nullopt;
  raw_ = raw;
  const std::string_view journal = raw_[Slot::kJournal];
  if (raw_.placeOf(Slot::kJournal) > raw_.placeOf(Slot::kArticleNumber) ||
      !journal.starts_with(kArticleNumberJournal)) {
    raw_[Slot::kArticleNumber].clear();
    raw_.order[static_cast<std::size_t>(Slot::kArticleNumber)] = 0;
  }
  record_.clear();
  buildDefaultEntry(raw_, record_, choices);
  return defaultEntryPaper(record_, characters);
}

RepeatedPapers::RepeatedPapers(const Profile& profile, PapersInOutput output,
                               std::string_view outputName, std::span<const Warnings> inputs,
                               const RecordList& records)
    : profile_(profile),
      output_(output),
      outputName_(outputName),
      inputs_(inputs),
      comparesFields_(profile.writesDefaultEntries ||
                      (output.papers != nullptr && !output.papers->empty())),
      papersWait_(profile.writesDefaultEntries &&
                  (output.papers == nullptr || output.papers->empty())),
      records_(records) {}

std::string_view RepeatedPapers::writtenForm(std::string_view accession) {
  written_.clear();
  appendEscaped(written_, accession);
  return trimmedAccession(written_);
}

bool RepeatedPapers::isRepeat(const PaperFacts& facts, std::size_t input, std::size_t number) {
  if (inputStarts_.size() <= input) inputStarts_.resize(input + 1, number);
  const std::string_view accession = writtenForm(facts.accession);
  const bool isDefault = profile_.writesDefaultEntries;
  if (papersWait_ && accession.empty()) catchUp();
  std::optional<PaperDigest> paper;
  // A record with a UT that is written has its paper in the store.
  const bool paperWaits = papersWait_ && !accession.empty();
  if (comparesFields_ && !paperWaits) {
    paper = isDefault ? paperOfEntryText(facts.entryText) : facts.defaultRunPaper;
  }
  // The file first: by the accession number, then by the fields.
  Written inFile{number, input, true, false, {}};
  if (!accession.empty() && output_.accessions != nullptr) {
    if (const auto key = output_.accessions->keyOf(accession)) inFile.keyInOutput = *key;
  }
  if (inFile.keyInOutput.empty() && paper && output_.papers != nullptr) {
    if (const auto key = output_.papers->keyOf(*paper)) {
      inFile.keyInOutput = *key;
      inFile.byFields = true;
    }
  }
  if (!inFile.keyInOutput.empty()) {
    // A later record of the paper is told from this one, found in the file.
    const Written* earlier = meet(accession, paper, inFile);
    const Written writer = earlier != nullptr ? *earlier : inFile;
    if (paperWaits) keepWaiting(facts.entryText, number, writer);
    remember(facts, input, writer);
    return true;
  }
  Written fresh;
  fresh.record = number;
  fresh.input = input;
  const Written* earlier = meet(accession, paper, fresh);
  if (earlier == nullptr) return false;
  if (paperWaits) keepWaiting(facts.entryText, number, *earlier);
  remember(facts, input, *earlier);
  return true;
}

// A record left out is in no store: its paper waits with the record it
// stands for.
void RepeatedPapers::keepWaiting(std::string_view entryText, std::size_t number,
                                 const Written& writer) {
  if (const auto paper = paperOfEntryText(entryText)) {
    waiting_.push_back({number, *paper, writer});
  }
}

void RepeatedPapers::notePaper(const PaperDigest& paper, const Written& writer) {
  if (!papersInRun_.placeOrInsert(paper)) paperWriters_.push_back(writer);
}

void RepeatedPapers::catchUp() {
  std::size_t next = 0;
  RecordList::Reader entryTexts(records_);
  for (std::size_t number = 0; number < records_.size(); ++number) {
    for (; next < waiting_.size() && waiting_[next].number <= number; ++next) {
      notePaper(waiting_[next].paper, waiting_[next].writer);
    }
    const std::string_view fields = entryTexts.next();
    if (fields.empty()) continue;
    if (const auto paper = paperOfEntryText(fields)) {
      Written writer;
      writer.record = number;
      writer.input = inputOf(number);
      notePaper(*paper, writer);
    }
  }
  for (; next < waiting_.size(); ++next) notePaper(waiting_[next].paper, waiting_[next].writer);
  scratchError_ = entryTexts.error();
  waiting_.clear();
  papersWait_ = false;
}

std::size_t RepeatedPapers::inputOf(std::size_t number) const {
  std::size_t input = 0;
  while (input + 1 < inputStarts_.size() && inputStarts_[input + 1] <= number) ++input;
  return input;
}

// Two records with accession numbers are one paper only when the numbers
// are; only the default run compares the papers of the run by their fields,
// and only for a record without one.
const RepeatedPapers::Written* RepeatedPapers::meet(std::string_view accession,
                                                    const std::optional<PaperDigest>& paper,
                                                    const Written& writer) {
  const Written* earlier = nullptr;
  if (!accession.empty()) {
    if (const auto place = accessionsInRun_.placeOrInsert(accession, {})) {
      earlier = &accessionWriters_[*place];
    } else {
      accessionWriters_.push_back(writer);
    }
  }
  if (paper && profile_.writesDefaultEntries) {
    if (const auto place = papersInRun_.placeOrInsert(*paper)) {
      if (accession.empty()) earlier = &paperWriters_[*place];
    } else {
      // A record left out for its UT stands for the record that wrote it.
      paperWriters_.push_back(earlier != nullptr ? *earlier : writer);
    }
  }
  return earlier;
}

void RepeatedPapers::remember(const PaperFacts& facts, std::size_t input, const Written& earlier) {
  std::string what{trimmedAccession(facts.accession)};
  if (what.empty()) what = "the paper";
  repeats_.push_back({input, facts.line, std::move(what), earlier.inOutput, earlier.byFields,
                      std::string(earlier.keyInOutput), earlier.record, earlier.input});
  if (earlier.inOutput) ++inOutput_;
}

void RepeatedPapers::report(const std::vector<std::string>& keys) const {
  if (repeats_.empty() || inputs_.empty() || !inputs_.front().enabled()) return;
  for (const Repeat& repeat : repeats_) reportOne(repeat, keys);
  reportCount();
}

// "WOS:... is already in OUT as KEY; not written again"
void RepeatedPapers::reportOne(const Repeat& repeat, const std::vector<std::string>& keys) const {
  std::string text = repeat.what;
  text.append(" is already ");
  if (repeat.inOutput) {
    text.append("in ").append(outputName_).append(" as ").append(repeat.keyInOutput);
  } else {
    text.append("earlier in ").append(inputs_[repeat.earlierInput].inputName());
    text.append(" as ").append(keys[repeat.earlierRecord]);
  }
  text.append("; not written again");
  inputs_[repeat.input].sayAtLine(repeat.line, text);
}

// "N papers already in OUT or earlier in NAME were not written again"
void RepeatedPapers::reportCount() const {
  const std::size_t count = repeats_.size();
  std::string text = std::to_string(count);
  text.append(count == 1 ? " paper already " : " papers already ");
  if (inOutput_ > 0) text.append("in ").append(outputName_);
  if (inOutput_ > 0 && inOutput_ < count) text.append(" or ");
  if (inOutput_ < count) {
    text.append("earlier in ");
    text.append(inputs_.size() > 1 ? std::string_view("the inputs") : inputs_[0].inputName());
  }
  text.append(count == 1 ? " was not written again" : " were not written again");
  const bool byDefaultEntries =
      !profile_.writesDefaultEntries &&
      std::any_of(repeats_.begin(), repeats_.end(), [](const Repeat& r) { return r.byFields; });
  if (byDefaultEntries) {
    text.append(
        " (the file holds entries written without --full; to have complete entries of them, "
        "write to a new file)");
  }
  inputs_.front().say(text);
}

}  // namespace refloom
