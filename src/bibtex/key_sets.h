// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Sets of citation keys and of accession numbers, each held in one text
// behind an open-addressing table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bibtex/open_table.h"

namespace refloom {

// The longest key kept: a longer one counts as its first kLongestKey bytes,
// so that a hostile file cannot make the scanner hold more.
inline constexpr std::size_t kLongestKey = std::size_t{64} << 10;

// A set of citation keys compared as BibTeX compares them: ASCII letters
// match whatever their case ('Smith2003' and 'smith2003' are one key). A
// key counts as its first kLongestKey bytes, as the keys read from a file
// do, so that each key of a run is compared over the same bytes as theirs.
// Keys are copied end to end into one text and found through an
// open-addressing table, so a set of a million keys costs a few
// allocations.
class KeySet {
 public:
  // Adds `key`; false when an equal key was there already.
  bool insert(std::string_view key);
  bool contains(std::string_view key) const;
  std::size_t size() const { return keys_.size(); }

 private:
  // The scanner fetches a key's slot ahead and puts the key in later.
  friend class EntryKeyScanner;
  void prefetch(std::uint64_t hash) const {
    if (table_.capacity() != 0) table_.prefetch(hash);
  }
  // insert() for a key whose hash is `hash`.
  bool insertHashed(std::string_view key, std::uint64_t hash);

  struct Key {
    std::size_t offset;
    std::size_t size;
    std::uint64_t hash;
  };
  // The number of a key in keys_ plus one; 0 is an empty slot.
  struct Slot {
    std::uint32_t keyNumber = 0;
    bool empty() const { return keyNumber == 0; }
  };
  static std::uint64_t hashOf(std::string_view key);
  static std::string_view comparedPart(std::string_view key);
  // Tells the slot that holds `key`, whose hash is `hash`.
  auto holding(std::string_view key, std::uint64_t hash) const {
    return [this, key, hash](Slot slot) { return holds(slot, key, hash); };
  }
  bool holds(Slot slot, std::string_view key, std::uint64_t hash) const;

  std::string text_;
  std::vector<Key> keys_;
  OpenTable<Slot> table_;
};

// An accession number as it is compared: white space (space, tab, CR, LF,
// FF, VT) trimmed from both ends, as BibTeX trims a value; every other byte
// counts as written, case included.
std::string_view trimmedAccession(std::string_view accession);

// Accession numbers, each with the key of the entry that holds it. Numbers
// are compared exactly (after trimmedAccession); the texts are copied end to
// end into one text behind an open-addressing table, as in KeySet.
class AccessionIndex {
 public:
  // Adds `accession` as held by the entry `key`; false, and nothing changed,
  // when the number is there already (the first entry that holds it stays)
  // or is empty once trimmed.
  bool insert(std::string_view accession, std::string_view key);
  // The key of the entry that holds `accession`, none when no entry does;
  // the view is valid until the next insert.
  std::optional<std::string_view> keyOf(std::string_view accession) const;
  // Where `accession` came among the numbers put in (from 0, one for each
  // insert that added one), none when it is not there.
  std::optional<std::size_t> placeOf(std::string_view accession) const;
  // placeOf, and when the number is not there, insert: one look into the
  // table for a number that is usually new.
  std::optional<std::size_t> placeOrInsert(std::string_view accession, std::string_view key);
  // Starts fetching the part of the table that a look for `accession` will
  // read: a run asks of each paper as its record is read, long after the
  // table has left the cache, and the record's conversion hides the wait.
  void prefetchFor(std::string_view accession) const {
    accession = trimmedAccession(accession);
    if (!accession.empty()) prefetch(hashOf(accession));
  }
  std::size_t size() const { return accessions_.size(); }

 private:
  // The scanner fetches a number's slot ahead and puts the number in later.
  friend class EntryKeyScanner;
  void prefetch(std::uint64_t hash) const {
    if (table_.capacity() != 0) table_.prefetch(hash);
  }
  // insert() for a number already trimmed and not empty, whose hash is `hash`.
  bool insertHashed(std::string_view accession, std::string_view key, std::uint64_t hash) {
    return !placeOrInsertHashed(accession, key, hash);
  }
  std::optional<std::size_t> placeOrInsertHashed(std::string_view accession, std::string_view key,
                                                 std::uint64_t hash);

  struct Accession {
    std::size_t offset;  // of the number, followed by the key, in text_
    std::size_t size;
    std::size_t keySize;
    std::uint64_t hash;
  };
  // The low half of the hash beside the number, so that probing and
  // growing the table seldom reach into accessions_.
  struct Slot {
    std::uint32_t number = 0;  // in accessions_, plus one; 0 is an empty slot
    std::uint32_t hashBits = 0;
    bool empty() const { return number == 0; }
  };
  static std::uint64_t hashOf(std::string_view accession);
  std::string_view textOf(const Accession& accession) const {
    return {text_.data() + accession.offset, accession.size};
  }
  auto holding(std::string_view accession, std::uint64_t hash) const {
    return [this, accession, hash](Slot slot) {
      if (slot.hashBits != static_cast<std::uint32_t>(hash)) return false;
      const Accession& candidate = accessions_[slot.number - 1];
      return candidate.hash == hash && textOf(candidate) == accession;
    };
  }

  std::string text_;
  std::vector<Accession> accessions_;
  OpenTable<Slot> table_;
};

}  // namespace refloom
