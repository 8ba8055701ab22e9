#include "driver/record_list.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace refloom {

namespace {

// Blocks are large and aligned to huge pages, so that filling them costs a
// page fault every 2 MB instead of every 4 KB.
constexpr std::size_t kBlockSize = std::size_t{32} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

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
    const std::size_t blockSize = (std::max(kBlockSize, size) + kHugePage - 1) / kHugePage * kHugePage;
    // Over-allocate by one huge page to align the start.
    const std::size_t mapped = blockSize + kHugePage;
    void* start = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) throw std::bad_alloc();
    blocks_.emplace_back(new Block{start, mapped});
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    char* aligned = reinterpret_cast<char*>((address + kHugePage - 1) / kHugePage * kHugePage);
    ::madvise(aligned, blockSize, MADV_HUGEPAGE);
    free_ = aligned;
    freeSize_ = blockSize;
  }
  char* start = free_;
  free_ += size;
  freeSize_ -= size;
  return start;
}

}  // namespace refloom
