// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The records of one run, from the read pass to the write pass.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bibtex/entry_writer.h"
#include "sys/memory.h"

namespace refloom {

// Keeps of every record only what the write pass needs: its key and the text
// of its entry after the key, packed into large blocks, so memory follows the
// size of the output rather than of the input.
class RecordList {
 public:
  // Entries are made by `layout`, which must outlive the list.
  explicit RecordList(const EntryLayout& layout = kDefaultLayout, CharacterChoice characters = {})
      : layout_(layout), characters_(characters) {}
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;

  void add(const ArticleRecord& record);

  std::size_t size() const { return keys_.size(); }
  // Keys in list order; the key suffixes edit them in place.
  std::vector<std::string>& keys() { return keys_; }
  // The entry text after the key; empty for a record that yields no entry.
  std::string_view entryFields(std::size_t i) const { return entries_[i]; }
  EntryType entryType(std::size_t i) const { return types_[i]; }

 private:
  // Room for `size` bytes in the current block, or in a new one.
  char* reserve(std::size_t size);
  void startBlock(std::size_t atLeast);

  const EntryLayout& layout_;
  CharacterChoice characters_;
  std::vector<std::string> keys_;
  std::vector<std::string_view> entries_;
  std::vector<EntryType> types_;
  char* free_ = nullptr;
  std::size_t freeSize_ = 0;
  std::size_t currentBlockSize_ = 0;

  // Memory mapped from the system, released when the block goes.
  using Block = MappedMemory;

  std::vector<Block> blocks_;
};

}  // namespace refloom
