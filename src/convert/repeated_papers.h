// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// No paper twice: the records of a run whose paper the output file holds
// already, or an earlier record of the run gave, are found and left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bibtex/article_record.h"
#include "bibtex/key_sets.h"
#include "bibtex/paper_fields.h"
#include "convert/profile.h"
#include "convert/record_list.h"
#include "isi/raw_record.h"
#include "sys/warnings.h"

namespace refloom {

// What the run knows of the papers in the output file before it.
struct PapersInOutput {
  const AccessionIndex* accessions = nullptr;  // `library` values and their keys
  const PaperIndex* papers = nullptr;          // entries without one, by their fields
};

// The paper of the entry the default run writes of a record of a run of
// complete entries, as the default run reads and builds it: its author,
// title, journal, year, volume, issue and pages, with the characters
// outside ASCII as the default run of the same options writes them; none
// for a record the default run writes no entry of, or one without a
// title. Keeps working storage of its own, one for each reader.
class DefaultRunPaper {
 public:
  std::optional<PaperDigest> of(const RawRecord& raw, const EntryChoices& choices,
                                Characters characters);

 private:
  RawRecord raw_;
  ArticleRecord record_;
};

// What the rule looks at of a record that gives an entry.
struct PaperFacts {
  std::string_view accession;  // its UT as read
  std::uint64_t line = 0;      // of its PT line
  // The text of its entry after the key: a default run reads its paper there.
  std::string_view entryText;
  // A run of complete entries: the paper of the default run's entry of it,
  // when the rule compares fields (wantsDefaultRunPaper()).
  std::optional<PaperDigest> defaultRunPaper;
};

// Papers are one when their accession numbers (UT) are, as read and trimmed
// of blanks, whatever their fields; a record's UT is also looked for among
// the `library` values of the file. A record that has a title is also one
// with an entry of the file without a `library` value whose fields the
// default run's entry of it would have, and in the default run, when it has
// no UT, with an entry written earlier in the run.
class RepeatedPapers {
 public:
  // `inputs` gives each input's warnings, in the order of the inputs;
  // `records` holds the entries of the run so far.
  RepeatedPapers(const Profile& profile, PapersInOutput output, std::string_view outputName,
                 std::span<const Warnings> inputs, const RecordList& records);

  // Whether a run of complete entries has to give each record's
  // PaperFacts::defaultRunPaper: the file has entries of the default run
  // without a `library` value.
  bool wantsDefaultRunPaper() const { return !profile_.writesDefaultEntries && comparesFields_; }
  // Whether the record of `facts`, of input `input`, which gives an entry
  // and would be record `number` of the run, repeats a paper; if not, its
  // paper counts as written by it.
  bool isRepeat(const PaperFacts& facts, std::size_t input, std::size_t number);
  // Tells the user of every record not written, with the keys as given at
  // last, then how many there were.
  void report(const std::vector<std::string>& keys) const;
  // errno of a failed read of the entries put aside, which leaves the rule
  // unsure; 0 when all went well.
  int scratchError() const { return scratchError_; }

 private:
  struct Repeat {
    std::size_t input;
    std::uint64_t line;
    std::string what;  // the accession number as the export gives it, or "the paper"
    bool inOutput;
    bool byFields;              // found among the file's entries without `library`
    std::string keyInOutput;    // when it is in the output
    std::size_t earlierRecord;  // when it came earlier in the run
    std::size_t earlierInput;
  };
  // The record that met a paper first: written as `record` of `input`, or
  // left out because the file holds it as `keyInOutput` (a view into the
  // file's indexes, which the run never changes).
  struct Written {
    std::size_t record = 0;
    std::size_t input = 0;
    bool inOutput = false;
    bool byFields = false;
    std::string_view keyInOutput;
  };
  // A paper met in the run whose digest waits: of a record left out, which
  // the store does not hold, met before the record `number` of the store.
  struct Waiting {
    std::size_t number;
    PaperDigest paper;
    Written writer;
  };
  // `accession` as read back from a `library` value; empty for none.
  std::string_view writtenForm(std::string_view accession);
  void remember(const PaperFacts& facts, std::size_t input, const Written& earlier);
  void keepWaiting(std::string_view entryText, std::size_t number, const Written& writer);
  void notePaper(const PaperDigest& paper, const Written& writer);
  // Digests the papers of the entries written so far, from the store.
  void catchUp();
  std::size_t inputOf(std::size_t number) const;
  // Counts the paper as met in the run by `writer`; the earlier one when it
  // was met before.
  const Written* meet(std::string_view accession, const std::optional<PaperDigest>& paper,
                      const Written& writer);
  void reportOne(const Repeat& repeat, const std::vector<std::string>& keys) const;
  void reportCount() const;

  const Profile& profile_;
  PapersInOutput output_;
  std::string_view outputName_;
  std::span<const Warnings> inputs_;
  bool comparesFields_;  // the file has entries without `library`, or the run is a default one
  // A default run compares the fields of a record only when it has no UT, so
  // until one comes, the papers of the written entries wait in the store.
  bool papersWait_;
  const RecordList& records_;
  std::vector<Waiting> waiting_;
  std::vector<std::size_t> inputStarts_;  // the first record number of each input met
  // The papers written in the run, and for each the record that wrote it.
  AccessionIndex accessionsInRun_;
  std::vector<Written> accessionWriters_;
  PaperIndex papersInRun_;
  std::vector<Written> paperWriters_;
  std::vector<Repeat> repeats_;
  std::size_t inOutput_ = 0;
  int scratchError_ = 0;
  std::string written_;  // working storage for writtenForm
};

}  // namespace refloom
