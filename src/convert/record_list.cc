// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/record_list.h"

#include <algorithm>
#include <cstring>

namespace refloom {

namespace {

// Blocks start small, so a short export costs little, and double up to a
// size where they get huge pages: filling those costs a page fault every
// 2 MB instead of every 4 KB.
constexpr std::size_t kFirstBlockSize = std::size_t{64} << 10;
constexpr std::size_t kLargestBlockSize = std::size_t{8} << 20;

// A block of two huge pages holds at least one aligned huge page wherever it begins.
bool wantsHugePages(std::size_t blockSize) { return blockSize >= 2 * kHugePageSize; }

}  // namespace

// When the scratch file cannot be opened the limit stays as it was.
void RecordList::putAsideBeyond(std::size_t memoryLimit, const char* beside) {
  if (!scratch_.isOpen() && !scratch_.open(beside)) return;
  memoryLimit_ = memoryLimit;
}

void RecordList::add(const ArticleRecord& record) {
  keys_.push_back(record.key);
  types_.push_back(record.type);
  const FieldsMeasure measure = measureEntryFields(record, layout_, characters_);
  sizes_.push_back(static_cast<std::uint32_t>(measure.size));
  // The size 0 is still recorded, which keeps keys_, types_ and sizes_ in step, but reserve must
  // not be called: without blocks, its blocks_.back() would be undefined.
  if (measure.size == 0) return;
  char* text = reserve(measure.size);
  writeEntryFields(text, record, measure, layout_, characters_);
}

void RecordList::addMade(std::string&& key, EntryType type, std::string_view fields) {
  keys_.push_back(std::move(key));
  types_.push_back(type);
  sizes_.push_back(static_cast<std::uint32_t>(fields.size()));
  if (!fields.empty()) std::memcpy(reserve(fields.size()), fields.data(), fields.size());
}

void RecordList::clear() {
  keys_.clear();
  sizes_.clear();
  types_.clear();
  leftOut_.clear();
  for (Block& block : blocks_) {
    // The largest block is kept for startBlock to use again.
    if (block.memory && (!spare_ || block.memory->size() > spare_->size())) {
      spare_.emplace(std::move(*block.memory));
    }
  }
  blocks_.clear();
  free_ = nullptr;
  freeSize_ = 0;
  inMemory_ = 0;
}

// All or nothing for the marks: one failed append clears them all. The blocks keep their memory,
// which Reader::load prefers to the scratch file.
bool RecordList::putBlocksAsideIn(ScratchFile& scratch) {
  for (Block& block : blocks_) {
    if (!block.memory || block.used == 0) continue;
    if (!scratch.append(block.memory->data(), block.used, block.putAt)) {
      for (Block& undone : blocks_) undone.isPutAside = false;
      return false;
    }
    block.isPutAside = true;
  }
  return true;
}

// Takes only places in the file, so the blocks of `made` must have been put aside in this list's
// scratch_. Its entries must then follow in order, each through addTaken or leaveOut, or sizes and
// bytes no longer match.
void RecordList::takeBlocksOf(const RecordList& made) {
  // Entries after these go to a block of their own.
  free_ = nullptr;
  freeSize_ = 0;
  for (const Block& block : made.blocks_) {
    if (block.used == 0) continue;
    Block taken;
    taken.used = block.used;
    taken.putAt = block.putAt;
    taken.isPutAside = true;
    blocks_.push_back(std::move(taken));
  }
}

void RecordList::addTaken(RecordList& made, std::size_t i) {
  keys_.push_back(std::move(made.keys_[i]));
  types_.push_back(made.types_[i]);
  sizes_.push_back(made.sizes_[i]);
}

void RecordList::leaveOut(const RecordList& made, std::size_t i) {
  // The bytes stay in the taken block, so the reader must step over them. With sizes 10, 20, 30
  // and the second left out, {1, 20} is noted, and next() skips 20 bytes before it returns record
  // 1.
  if (made.sizes_[i] != 0) leftOut_.push_back({keys_.size(), made.sizes_[i]});
}

// An entry is never split between blocks; room left at a block's end stays out of `used`. The
// caller fills the bytes before the next reserve, which may put the block aside.
char* RecordList::reserve(std::size_t size) {
  if (size > freeSize_) startBlock(size);
  char* start = free_;
  markInUse(start, size);
  free_ += size;
  freeSize_ -= size;
  blocks_.back().used += size;
  return start;
}

void RecordList::startBlock(std::size_t atLeast) {
  currentBlockSize_ = std::min(kLargestBlockSize, std::max(kFirstBlockSize, currentBlockSize_ * 2));
  const std::size_t size = std::max(currentBlockSize_, atLeast);
  // Done before the new block is made, so that a block put aside can serve as its memory. A single
  // block may still exceed the limit.
  if (inMemory_ + size > memoryLimit_) putBlocksAside(size);
  Block block;
  if (spare_ && spare_->size() >= size) {
    block.memory.emplace(std::move(*spare_));
    spare_.reset();
  } else {
    spare_.reset();
    block.memory.emplace(size, wantsHugePages(size));
  }
  blocks_.push_back(std::move(block));
  MappedMemory& memory = *blocks_.back().memory;
  inMemory_ += memory.size();
  free_ = memory.data();
  freeSize_ = memory.size();
  // Under the address sanitizer, a write past the room given to an entry
  // lands on bytes marked unused and is reported.
  markUnused(free_, freeSize_);
}

void RecordList::putBlocksAside(std::size_t atLeast) {
  for (Block& block : blocks_) {
    if (!block.memory) continue;
    if (!scratch_.append(block.memory->data(), block.used, block.putAt)) {
      // Kept in memory: the run goes on as it would without a scratch file.
      memoryLimit_ = kNoLimit;
      return;
    }
    block.isPutAside = true;
    inMemory_ -= block.memory->size();
    if (!spare_ && block.memory->size() >= atLeast) spare_.emplace(std::move(*block.memory));
    // A moved-from optional still holds a value; only the reset makes the block count as out of
    // memory.
    block.memory.reset();
  }
}

std::string_view RecordList::Reader::next() {
  for (; leftOut_ < list_.leftOut_.size() && list_.leftOut_[leftOut_].before == record_;
       ++leftOut_) {
    take(list_.leftOut_[leftOut_].size);
  }
  return take(list_.sizes_[record_++]);
}

std::string_view RecordList::Reader::take(std::uint32_t size) {
  if (size == 0 || error_ != 0) return {};
  // An entry that would pass `used` begins the next block: at 80 of 100 used bytes, a size of 30
  // moves on. The first call loads block 0 without advancing.
  if (blockData_ == nullptr || inBlock_ + size > list_.blocks_[block_].used) {
    if (blockData_ != nullptr) ++block_;
    load();
    if (error_ != 0) return {};
  }
  const std::string_view text(blockData_ + inBlock_, size);
  inBlock_ += size;
  return text;
}

void RecordList::Reader::load() {
  const Block& block = list_.blocks_[block_];
  inBlock_ = 0;
  if (block.memory) {
    blockData_ = block.memory->data();
    return;
  }
  if (readBackSize_ < block.used) {
    readBack_.reset(new char[block.used]);
    readBackSize_ = block.used;
  }
  // This overwrites the block read before, so views into that one end here. An error stays, and
  // take then returns empty texts.
  error_ = list_.scratch_.read(block.putAt, readBack_.get(), block.used);
  blockData_ = readBack_.get();
}

}  // namespace refloom
