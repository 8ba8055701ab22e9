// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The records of one run, from the read pass to the write pass.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bibtex/entry_writer.h"
#include "sys/memory.h"
#include "sys/scratch_file.h"

namespace refloom {

// Keeps of every record only what the write pass needs: its key, its entry
// type and the text of its entry after the key, packed into large blocks.
// Once the blocks outgrow a limit, full blocks are put aside in a scratch
// file and their memory is used again for the next, so a run takes the same
// memory for its entries however large its exports.
class RecordList {
 public:
  // Entries are made by `layout`, which must outlive the list.
  explicit RecordList(const EntryLayout& layout = kDefaultLayout, CharacterChoice characters = {})
      : layout_(layout), characters_(characters) {}
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;

  // From now on, blocks beyond `memoryLimit` bytes go to a scratch file in
  // the folder of the file `beside`; where none can be made or written, they
  // stay in memory.
  void putAsideBeyond(std::size_t memoryLimit, const char* beside);

  void add(const ArticleRecord& record);
  // Adds a record whose entry text after the key is `fields`, as another
  // list made it (empty for none).
  void addMade(std::string&& key, EntryType type, std::string_view fields);
  // Empties the list, keeping a block's memory for what comes next.
  void clear();

  // The scratch file the list puts blocks aside in; none when it has none.
  ScratchFile* scratch() {
    return memoryLimit_ != kNoLimit && scratch_.isOpen() ? &scratch_ : nullptr;
  }
  // Puts every block of this list aside in `scratch` (another list's),
  // keeping their memory for the list's next records; false, and nothing
  // put aside, when the file cannot take them.
  bool putBlocksAsideIn(ScratchFile& scratch);
  // Takes the blocks of `made`, which putBlocksAsideIn put aside in this
  // list's scratch file, as where the file holds them: this list takes the
  // records of `made` next, each with addTaken or leaveOut in turn. `made`
  // keeps its memory and records until it is cleared.
  void takeBlocksOf(const RecordList& made);
  // Takes record `i` of the list whose blocks it took last.
  void addTaken(RecordList& made, std::size_t i);
  // Passes over record `i` of that list: its entry text stays in the block
  // but belongs to no record.
  void leaveOut(const RecordList& made, std::size_t i);

  std::size_t size() const { return keys_.size(); }
  // Keys in list order; the key suffixes edit them in place.
  std::vector<std::string>& keys() { return keys_; }
  EntryType entryType(std::size_t i) const { return types_[i]; }
  bool hasEntry(std::size_t i) const { return sizes_[i] != 0; }
  // Whether some block went to the scratch file.
  bool putAside() const {
    return std::any_of(blocks_.begin(), blocks_.end(),
                       [](const Block& block) { return block.isPutAside; });
  }

  // Gives the entries back in list order, from the first.
  class Reader {
   public:
    explicit Reader(const RecordList& list) : list_(list) {}
    // The entry text after the key of the next record: empty for a record
    // without an entry, and when the scratch file could not be read back
    // (error() then tells why). Lives until the next call.
    std::string_view next();
    int error() const { return error_; }

   private:
    // Makes block `block_` readable at `blockData_`.
    void load();

    // The next `size` bytes of entry text, from the block they are in.
    std::string_view take(std::uint32_t size);

    const RecordList& list_;
    std::size_t record_ = 0;
    std::size_t leftOut_ = 0;  // texts left out passed over so far
    std::size_t block_ = 0;
    std::size_t inBlock_ = 0;  // bytes of the block given back so far
    const char* blockData_ = nullptr;
    std::unique_ptr<char[]> readBack_;  // a block read back from the scratch file
    std::size_t readBackSize_ = 0;
    int error_ = 0;
  };

 private:
  struct Block {
    std::optional<MappedMemory> memory;  // none once this list put it aside
    std::size_t used = 0;
    std::uint64_t putAt = 0;  // where the scratch file holds it
    bool isPutAside = false;  // the scratch file holds it (and memory may too)
  };
  // The text of an entry left out, which comes before record `before`.
  struct LeftOut {
    std::size_t before;
    std::uint32_t size;
  };
  static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
  // Room for `size` bytes in the current block, or in a new one.
  char* reserve(std::size_t size);
  void startBlock(std::size_t atLeast);
  // Puts every block in memory aside, keeping the memory of one that holds
  // `atLeast` bytes for the next block.
  void putBlocksAside(std::size_t atLeast);

  const EntryLayout& layout_;
  CharacterChoice characters_;
  std::vector<std::string> keys_;
  std::vector<std::uint32_t> sizes_;  // of each entry's text; 0 for none
  std::vector<EntryType> types_;
  std::vector<LeftOut> leftOut_;
  std::vector<Block> blocks_;
  char* free_ = nullptr;
  std::size_t freeSize_ = 0;
  std::size_t currentBlockSize_ = 0;
  std::size_t inMemory_ = 0;  // bytes of the blocks in memory
  std::size_t memoryLimit_ = kNoLimit;
  ScratchFile scratch_;
  std::optional<MappedMemory> spare_;  // memory of a block put aside, for the next
};

}  // namespace refloom
