// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/record_list.h"

#include <algorithm>

namespace refloom {

namespace {

// Blocks start small, so a short export costs little, and double up to a
// size where they get huge pages: filling those costs a page fault every
// 2 MB instead of every 4 KB.
constexpr std::size_t kFirstBlockSize = std::size_t{64} << 10;
constexpr std::size_t kLargestBlockSize = std::size_t{8} << 20;

bool wantsHugePages(std::size_t blockSize) { return blockSize >= 2 * kHugePageSize; }

}  // namespace

void RecordList::add(const ArticleRecord& record) {
  keys_.push_back(record.key);
  types_.push_back(record.type);
  const FieldsMeasure measure = measureEntryFields(record, layout_, characters_);
  if (measure.size == 0) {
    entries_.emplace_back();
    return;
  }
  char* text = reserve(measure.size);
  writeEntryFields(text, record, measure, layout_, characters_);
  entries_.emplace_back(text, measure.size);
}

char* RecordList::reserve(std::size_t size) {
  if (size > freeSize_) startBlock(size);
  char* start = free_;
  markInUse(start, size);
  free_ += size;
  freeSize_ -= size;
  return start;
}

void RecordList::startBlock(std::size_t atLeast) {
  currentBlockSize_ = std::min(kLargestBlockSize, std::max(kFirstBlockSize, currentBlockSize_ * 2));
  const std::size_t size = std::max(currentBlockSize_, atLeast);
  blocks_.emplace_back(size, wantsHugePages(size));
  free_ = blocks_.back().data();
  freeSize_ = blocks_.back().size();
  // Under the address sanitizer, a write past the room given to an entry
  // lands on bytes marked unused and is reported.
  markUnused(free_, freeSize_);
}

}  // namespace refloom
