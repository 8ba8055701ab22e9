#include "driver/record_list.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace refloom {

namespace {

// Blocks start small, so a short export costs little, and double up to a
// size where they are aligned to huge pages: filling those costs a page
// fault every 2 MB instead of every 4 KB.
constexpr std::size_t kFirstBlockSize = std::size_t{64} << 10;
constexpr std::size_t kLargestBlockSize = std::size_t{32} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t roundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

}  // namespace

void RecordList::BlockRelease::operator()(Block* block) const {
  ::munmap(block->start, block->size);
  delete block;
}

void RecordList::add(const ArticleRecord& record) {
  keys_.push_back(record.key);
  const std::size_t size = entryFieldsSize(record);
  if (size == 0) {
    entries_.emplace_back();
    return;
  }
  char* text = reserve(size);
  writeEntryFields(text, record);
  entries_.emplace_back(text, size);
}

char* RecordList::reserve(std::size_t size) {
  if (size > freeSize_) {
    currentBlockSize_ = std::min(kLargestBlockSize, std::max(kFirstBlockSize, currentBlockSize_ * 2));
    const bool hugePages = currentBlockSize_ >= 2 * kHugePage;
    const std::size_t blockSize = roundUp(std::max(currentBlockSize_, size), hugePages ? kHugePage : 4096);
    // Huge-page blocks get one huge page more, to align their start.
    const std::size_t mapped = blockSize + (hugePages ? kHugePage : 0);
    void* start = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) throw std::bad_alloc();
    blocks_.emplace_back(new Block{start, mapped});
    char* usable = static_cast<char*>(start);
    if (hugePages) {
      usable = reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(start), kHugePage));
      ::madvise(usable, blockSize, MADV_HUGEPAGE);
    }
    free_ = usable;
    freeSize_ = blockSize;
  }
  char* start = free_;
  free_ += size;
  freeSize_ -= size;
  return start;
}

}  // namespace refloom
