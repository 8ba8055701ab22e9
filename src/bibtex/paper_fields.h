// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Papers told apart by what an entry says of them: its author, title,
// journal, year, volume, issue and pages, each compared as written but for
// the case of ASCII letters and the white space. Entries of a BibTeX file are
// read for them in blocks, keeping a digest of each paper, not its texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bibtex/bib_reader.h"

namespace refloom {

// The fields compared, in the order they are digested.
enum class PaperField : std::uint8_t { kAuthor, kTitle, kJournal, kYear, kVolume, kIssue, kPages };
inline constexpr std::size_t kPaperFieldCount = 7;

// The field a BibTeX field name (in any case) stands for, none for others.
std::optional<PaperField> paperFieldNamed(std::string_view name);

// 128 bits of two independent 64-bit lanes: papers that differ share one by
// chance about once in 2^64 comparisons of a million papers, and a paper left
// out is always named in a warning with the entry it was taken for.
struct PaperDigest {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  bool operator==(const PaperDigest&) const = default;
};

// The digest of one value fed in pieces, as it is compared: ASCII letters
// without case, every run of white space (space, tab, CR, LF, FF, VT) as one
// space, white space at either end left out.
class ValueDigest {
 public:
  void feed(std::string_view bytes);
  // The digest of what was fed; the object starts over.
  PaperDigest finish();
  // Whether anything but white space was fed since the start.
  bool empty() const { return size_ == 0; }

 private:
  void mix(unsigned char byte);
  void mixWord();

  std::uint64_t low_ = 0;
  std::uint64_t high_ = 0;
  std::uint64_t word_ = 0;  // the bytes since the last whole word
  std::uint64_t size_ = 0;  // bytes mixed, a kept space included
  bool spacePending_ = false;
};

// Gives what the entry writer writes of a value straight to a digest, so
// that nothing is written out to be digested.
class DigestOutput {
 public:
  explicit DigestOutput(ValueDigest& digest) : digest_(digest) {}
  void put(std::string_view bytes) { digest_.feed(bytes); }
  void putEscape(std::string_view escape) { digest_.feed(escape); }

 private:
  ValueDigest& digest_;
};

// The seven fields of one entry; a field given twice counts once, the first
// time, and a missing one as empty.
class PaperFields {
 public:
  void set(PaperField field, const PaperDigest& digest, bool empty);
  bool hasTitle() const { return hasTitle_; }
  PaperDigest digest() const;
  void clear();

 private:
  std::array<PaperDigest, kPaperFieldCount> fields_{};
  std::array<bool, kPaperFieldCount> set_{};
  bool hasTitle_ = false;
};

// Papers by digest, each with the key of the entry that holds it.
class PaperIndex {
 public:
  // Adds the paper as held by `key`; false, and nothing changed, when it is
  // there already (the first entry stays).
  bool insert(const PaperDigest& paper, std::string_view key);
  std::optional<std::string_view> keyOf(const PaperDigest& paper) const;
  // Where the paper came among those put in (from 0), and when it is not
  // there, puts it in with an empty key.
  std::optional<std::size_t> placeOrInsert(const PaperDigest& paper);
  std::size_t size() const { return places_.size(); }
  bool empty() const { return places_.empty(); }

 private:
  struct DigestHash {
    std::size_t operator()(const PaperDigest& d) const { return static_cast<std::size_t>(d.low); }
  };
  struct Place {
    std::size_t number;
    std::size_t offset;  // of the key in keys_
    std::size_t size;
  };
  std::unordered_map<PaperDigest, Place, DigestHash> places_;
  std::string keys_;
};

// The paper of an entry given as the text after its key (",\n     Journal =
// {...},\n ... }\n\n"), read as the entries of a file are.
std::optional<PaperDigest> paperOfEntryText(std::string_view afterKey);

// Reads the entries of a BibTeX file fed in blocks of any size and puts the
// papers of those that have a key (found as EntryKeyScanner finds it), a
// title and no `library` value into `papers`. Fields are read as BibTeX reads
// them: a name (any case), '=', and values in braces, in quotes or bare,
// joined with '#'; an entry ends at its closing '}' or ')' or at anything
// BibTeX would not read. Only the state of the entry at hand is kept between
// blocks, its key at most kLongestKey bytes.
class EntryFieldScanner {
 public:
  explicit EntryFieldScanner(PaperIndex& papers) : papers_(papers) {}
  void feed(std::string_view block);
  // The file has ended: an entry still open counts as it stands.
  void finish();
  // The paper of the entry that ended last, none when it had no title or a
  // `library` value.
  const std::optional<PaperDigest>& lastPaper() const { return lastPaper_; }

 private:
  enum class Stage : std::uint8_t {
    kOutside,
    kOpening,
    kBeforeField,
    kName,
    kAfterName,
    kBeforeValue,
    kBraced,
    kQuoted,
    kBare,
    kAfterValue,
  };
  // What the field being read is.
  enum class Reading : std::uint8_t { kOther, kPaper, kLibrary };
  static constexpr std::size_t kNameHead = 8;  // "abstract", the longest name that matters

  const char* step(const char* at, const char* end);
  const char* readOutside(const char* at, const char* end);
  const char* readOpening(const char* at, const char* end);
  const char* readValueBytes(const char* at, const char* end);
  void startField();
  void endField();
  void endEntry();
  void take(const char* from, const char* to);

  PaperIndex& papers_;
  EntryOpening opening_;
  Stage stage_ = Stage::kOutside;
  std::string key_;
  PaperFields fields_;
  std::optional<PaperDigest> lastPaper_;
  bool hasLibrary_ = false;
  char nameHead_[kNameHead] = {};
  std::size_t nameSize_ = 0;
  Reading reading_ = Reading::kOther;
  PaperField field_ = PaperField::kAuthor;
  ValueDigest value_;
  std::size_t depth_ = 0;  // of braces inside the value's delimiters
};

}  // namespace refloom
