// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "driver/record_list.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace refloom {

namespace {

// Blocks start small, so a short export costs little, and double up to a
// size where they get huge pages: filling those costs a page fault every
// 2 MB instead of every 4 KB.
constexpr std::size_t kFirstBlockSize = std::size_t{64} << 10;
constexpr std::size_t kLargestBlockSize = std::size_t{8} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool wantsHugePages(std::size_t blockSize) { return blockSize >= 2 * kHugePage; }

}  // namespace

void RecordList::add(const ArticleRecord& record) {
  keys_.push_back(record.key);
  types_.push_back(record.type);
  const EntryFieldsSize size = entryFieldsSize(record, layout_);
  if (size.bytes == 0) {
    entries_.emplace_back();
    return;
  }
  char* text = reserve(size.bytes);
  writeEntryFields(text, record, size, layout_);
  entries_.emplace_back(text, size.bytes);
}

char* RecordList::reserve(std::size_t size) {
  if (size > freeSize_) startBlock(size);
  char* start = free_;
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
}

#ifndef REFLOOM_PLAIN_STORE

namespace {

constexpr std::size_t kPage = 4096;

std::size_t roundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

}  // namespace

// A block with huge pages is a whole number of them, mapped at its exact
// size, so that it takes no more address space than plain memory would.
// Current kernels start such a mapping on a huge-page boundary; elsewhere
// huge pages still cover all of it but its ends.
RecordList::Block::Block(std::size_t size, bool hugePages)
    : size_(roundUp(size, hugePages ? kHugePage : kPage)) {
  void* mapping =
      ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(mapping);
#ifdef REFLOOM_HAVE_MADV_HUGEPAGE  // Linux only; elsewhere the block is plain memory
  if (hugePages) ::madvise(data_, size_, MADV_HUGEPAGE);
#else
  (void)hugePages;
#endif
}

RecordList::Block::Block(Block&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
}

RecordList::Block::~Block() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

#endif

}  // namespace refloom
