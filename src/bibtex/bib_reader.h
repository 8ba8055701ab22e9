// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The reader of existing .bib files: the keys of their entries and the
// accession numbers of their `library` fields, read in blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bibtex/key_sets.h"

namespace refloom {

// The key that an entry opening gives, found at an '@' as BibTeX finds it
// (and a little more often): after the '@', optional white space (space,
// tab, CR, LF, FF, VT); the entry type, one or more bytes other than white
// space and @ " # % ' ( ) , = { }; optional white space; '{' or '(';
// optional white space; then the key, the longest run of bytes other than
// white space and , { } ( ) " = % # ~ \ ^. The types comment, string and
// preamble (in any case) and an empty key give no key.
//
// An EntryOpening follows one '@' through that rule over blocks of any size.
// It keeps only the first bytes of the type and the bytes of the key.
class EntryOpening {
 public:
  // Begins at the byte after an '@'.
  void start();
  bool isOpen() const { return stage_ != Stage::kClosed; }
  // Reads on over [at, end): returns the byte at which the opening closed
  // (the byte after the key, or the one that shows there is no entry), or
  // nullptr when it is still open at `end`.
  const char* advance(const char* at, const char* end);
  // The input has ended: a key that runs to its end is whole.
  void endInput();
  // Once closed: the key it gives, empty for none; valid until start().
  std::string_view key() const { return key_; }
  // Once closed: the bytes of its key that came before the last block
  // advanced over (each '@' among them opens an entry of its own).
  std::string_view keyBytesHeld() const { return std::string_view(held_).substr(0, heldBefore_); }

 private:
  enum class Stage : std::uint8_t { kClosed, kBeforeType, kType, kBeforeOpen, kBeforeKey, kKey };
  static constexpr std::size_t kTypeHead = 8;  // "preamble", the longest type that opens no entry

  const char* close(const char* at);
  void closeWithKey(std::string_view lastBytes);
  bool typeOpensAnEntry() const;

  Stage stage_ = Stage::kClosed;
  char typeHead_[kTypeHead] = {};
  std::size_t typeSize_ = 0;
  std::string held_;            // the key's bytes from earlier blocks, up to kLongestKey
  std::size_t heldBefore_ = 0;  // of held_, the bytes from before the last block
  std::string_view key_;
};

// The value of a `library` field, read from the byte after its '=' as
// BibTeX reads a delimited value: optional white space, then '{' up to its
// matching '}', or '"' up to the next '"' outside braces; braces inside are
// kept as written. Any other value (a number, a macro) gives none, and of a
// value joined with '#' only the first part is read. Follows one value over
// blocks of any size, holding it whole however long it is.
class LibraryValue {
 public:
  void start();
  bool isOpen() const { return stage_ != Stage::kClosed; }
  // Reads on over [at, end): returns the byte after the value (or the one
  // that shows there is none), or nullptr when it is still open at `end`.
  const char* advance(const char* at, const char* end);
  // The input has ended: a value still open is none.
  void endInput();
  // Once closed: the value, empty for none; valid until start().
  std::string_view value() const { return value_; }

 private:
  enum class Stage : std::uint8_t { kClosed, kBeforeValue, kBraced, kQuoted };

  const char* closeWith(const char* at, std::string_view lastBytes);
  const char* closeWithNone(const char* at);
  const char* readDelimited(const char* at, const char* end);

  Stage stage_ = Stage::kClosed;
  std::size_t depth_ = 0;  // of braces inside the value's delimiters
  std::string held_;       // the value's bytes from earlier blocks
  std::string_view value_;
};

// Collects the keys of the entries in a BibTeX file fed to it in blocks of
// any size: at every '@' of the file (found with memchr), wherever it
// stands, the key the rule above finds there, and when that key holds an
// apostrophe, a control byte or DEL, also the part before the first of
// them, which biber reads as the key. A file costs little more than reading
// it, and what is kept between blocks stays within two times kLongestKey
// bytes.
//
// Given an AccessionIndex, the same pass also collects the accession
// numbers of the entries: each `library` field, the name in any case, with
// white space or none around it, after a ',' and white space or none, then
// '=' and a value that LibraryValue reads, gives its value (trimmed, not
// empty) with the key of the last '@' before it that gave a key; a field
// before any key gives none. The fields are found at each '=' (with
// memchr) by looking back for the name and its comma. As with keys this
// finds a little more than BibTeX reads: it does not follow braces, so
// `note = {a, library = {X}}` counts, though `title = {library = {X}}`
// does not (no comma before the name). What is kept between blocks then
// grows by the value being read (held whole, to be compared whole) and two
// keys.
class EntryKeyScanner {
 public:
  explicit EntryKeyScanner(KeySet& keys, AccessionIndex* accessions = nullptr)
      : keys_(keys), accessions_(accessions) {}
  void feed(std::string_view block);
  // The file has ended: a key that runs to its end counts too.
  // The keys and accessions are all in their sets once this returns.
  void finish();

 private:
  // How far the text before a '=' has come in ", library " (the name in any
  // case, white space or none around it); see nameStateAfter.
  using NameState = std::uint8_t;

  // Follows every '@' in [at, end); the last may stay open past `end`.
  void scanSigns(const char* at, const char* end);
  // Follows the opening at `sign`: false when it is still open at `end`.
  bool followSign(const char* sign, const char* end);
  // After an opening held over from earlier blocks closed: the '@'s in the
  // key bytes it held.
  void scanHeldKey();
  // Takes the key of an opening just closed; like accessions, it is put
  // into the set when the next one comes or the file ends.
  void take(std::string_view key);
  void putHeldKey();
  // The rest of a block: the '@'s from `signsFrom` and the library fields
  // from `fieldsFrom` (whose first byte follows one in `state`), in the
  // order they stand.
  void scanSignsAndFields(const char* signsFrom, const char* fieldsFrom, NameState state,
                          const char* end);
  // The value just closed, as held by the entry `key`.
  // Its slot in the index is fetched now and it is put in when the next one
  // comes or the file ends, so that the wait for memory overlaps the scan.
  void takeAccession(std::string_view key);
  void putHeldAccession();
  // The state after [from, to), whose first byte follows one in `state`.
  NameState nameStateAfter(const char* from, const char* to, NameState state) const;

  KeySet& keys_;
  EntryOpening opening_;
  bool holdsKey_ = false;
  std::string heldKey_;  // taken, not yet in keys_
  std::uint64_t heldKeyHash_ = 0;

  AccessionIndex* accessions_;
  bool hasKey_ = false;
  std::string lastKey_;    // of the last '@' that gave a key
  NameState carried_ = 0;  // the state at the end of the last block
  LibraryValue value_;
  std::string valueKey_;  // the key of a value still open at the end of a block
  bool holdsAccession_ = false;
  std::string heldAccession_;  // found, not yet in the index
  std::string heldAccessionKey_;
  std::uint64_t heldAccessionHash_ = 0;
};

}  // namespace refloom
