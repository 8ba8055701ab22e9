// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "driver/record_list.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <system_error>

namespace refloom {

namespace {

// Blocks start small, so a short export costs little, and double up to a
// size where they are aligned to huge pages: filling those costs a page
// fault every 2 MB instead of every 4 KB.
constexpr std::size_t kFirstBlockSize = std::size_t{64} << 10;
constexpr std::size_t kLargestBlockSize = std::size_t{8} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;

std::size_t roundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

bool wantsHugePages(std::size_t blockSize) { return blockSize >= 2 * kHugePage; }

}  // namespace

RecordList::Block::Block(std::size_t size, bool hugePages) {
  usableSize_ = roundUp(size, hugePages ? kHugePage : kPage);
  // Huge-page blocks get one huge page more, to align their start.
  mappedSize_ = usableSize_ + (hugePages ? kHugePage : 0);
  mapping_ = ::mmap(nullptr, mappedSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping_ == MAP_FAILED) throw std::bad_alloc();
  usable_ = static_cast<char*>(mapping_);
  if (hugePages) {
    usable_ = reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(mapping_), kHugePage));
#ifdef REFLOOM_HAVE_MADV_HUGEPAGE  // Linux only; elsewhere the block is just aligned
    ::madvise(usable_, usableSize_, MADV_HUGEPAGE);
#endif
  }
}

RecordList::Block::Block(Block&& other) noexcept
    : mapping_(other.mapping_),
      mappedSize_(other.mappedSize_),
      usable_(other.usable_),
      usableSize_(other.usableSize_) {
  other.mapping_ = MAP_FAILED;
}

RecordList::Block::~Block() {
  if (mapping_ != MAP_FAILED) ::munmap(mapping_, mappedSize_);
}

void RecordList::Block::faultIn() const {
#ifdef REFLOOM_HAVE_MADV_POPULATE_WRITE  // Linux only; elsewhere every page is touched
  if (::madvise(usable_, usableSize_, MADV_POPULATE_WRITE) == 0) return;
#endif
  for (std::size_t at = 0; at < usableSize_; at += kPage) {
    *static_cast<volatile char*>(usable_ + at) = 0;
  }
}

RecordList::~RecordList() { waitForSpare(); }

void RecordList::add(const ArticleRecord& record) {
  keys_.push_back(record.key);
  types_.push_back(record.type);
  const std::size_t size = entryFieldsSize(record, layout_);
  if (size == 0) {
    entries_.emplace_back();
    return;
  }
  char* text = reserve(size);
  writeEntryFields(text, record, size, layout_);
  entries_.emplace_back(text, size);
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
  waitForSpare();
  if (spare_ && spare_->size() >= atLeast) {
    blocks_.push_back(std::move(*spare_));
    spare_.reset();
  } else {
    const std::size_t size = std::max(currentBlockSize_, atLeast);
    blocks_.emplace_back(size, wantsHugePages(size));
  }
  free_ = blocks_.back().data();
  freeSize_ = blocks_.back().size();

  // Once blocks are large, the input is: get the next one ready meanwhile.
  if (!spare_ && wantsHugePages(currentBlockSize_)) {
    const std::size_t nextSize = std::min(kLargestBlockSize, currentBlockSize_ * 2);
    spare_.emplace(nextSize, true);
    try {
      spareFaulting_ = std::thread([block = &*spare_] { block->faultIn(); });
    } catch (const std::system_error&) {
      // No thread to spare: the pages then arrive at first use, as usual.
    }
  }
}

void RecordList::waitForSpare() {
  if (spareFaulting_.joinable()) spareFaulting_.join();
}

}  // namespace refloom
