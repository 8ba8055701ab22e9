// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Citation keys that are already taken, in the output file or earlier in the
// run, and the rule that moves a new entry off them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "driver/open_table.h"

namespace refloom {

// A set of citation keys compared as BibTeX compares them: ASCII letters
// match whatever their case ('Smith2003' and 'smith2003' are one key). Keys
// are copied end to end into one text and found through an open-addressing
// table, so a set of a million keys costs a few allocations.
class KeySet {
 public:
  // Adds `key`; false when an equal key was there already.
  bool insert(std::string_view key);
  bool contains(std::string_view key) const;
  std::size_t size() const { return keys_.size(); }

 private:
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
  // Tells the slot that holds `key`, whose hash is `hash`.
  auto holding(std::string_view key, std::uint64_t hash) const {
    return [this, key, hash](Slot slot) { return holds(slot, key, hash); };
  }
  bool holds(Slot slot, std::string_view key, std::uint64_t hash) const;

  std::string text_;
  std::vector<Key> keys_;
  OpenTable<Slot> table_;
};

// The key of the entry that `line` opens: optional spaces or tabs, '@', the
// entry type (ASCII letters; @comment, @string and @preamble open no entry),
// optional spaces or tabs, '{' or '(', optional spaces or tabs, then the key
// up to the first ',', space, tab, CR, LF, '}' or ')'.
std::optional<std::string_view> entryKeyOf(std::string_view line);

// Collects the keys of the entries in a BibTeX file fed to it in blocks of
// any size. It looks only at lines that begin with '@' after spaces or tabs,
// found with memchr, so a large file costs little more than reading it.
class EntryKeyScanner {
 public:
  explicit EntryKeyScanner(KeySet& keys) : keys_(keys) {}
  void feed(std::string_view block);
  // The file has ended: a last line without a newline counts too.
  void finish();

 private:
  // Adds the key of the line held in `partial_`, once it is known.
  void resolvePartial(bool lineComplete);
  // Scans whole lines from `at`; keeps an unfinished last line for later.
  void scanLines(const char* at, const char* end);

  KeySet& keys_;
  std::string partial_;         // the unfinished start of a line that may open an entry
  bool skippingLine_ = false;   // the rest of the current line opens nothing
};

// A key that was changed because it was taken.
struct KeyChange {
  std::size_t record;
  std::string before;
};

// Moves every record that has an entry off keys that are taken, in list
// order: off `taken` (the keys of the output file) and off the keys given to
// the entries before it in this run. Such a record gets its key before the
// suffixes (its first `baseSizes[i]` bytes) plus the first of a, b, ..., z,
// aa, ab, ... that gives a key neither taken nor held by any entry of this
// run. `hasEntry[i]` tells which records have an entry; others keep their
// keys and take no part. Returns the changes in list order.
std::vector<KeyChange> avoidTakenKeys(std::vector<std::string>& keys,
                                      const std::vector<std::size_t>& baseSizes,
                                      const std::vector<bool>& hasEntry, const KeySet& taken);

}  // namespace refloom
