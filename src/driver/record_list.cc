#include "driver/record_list.h"

#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace refloom {

namespace {

// Blocks start small, so a short export costs little, and double up to a
// size where they are aligned to huge pages: filling those costs a page
// fault every 2 MB instead of every 4 KB.
constexpr std::size_t kFirstBlockSize = std::size_t{64} << 10;
constexpr std::size_t kLargestBlockSize = std::size_t{8} << 20;
#ifndef REFLOOM_PLAIN_STORE
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;

std::size_t roundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

bool wantsHugePages(std::size_t blockSize) { return blockSize >= 2 * kHugePage; }
#endif

}  // namespace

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
  if (size > freeSize_) startBlock(size);
  char* start = free_;
  free_ += size;
  freeSize_ -= size;
  return start;
}

#ifdef REFLOOM_PLAIN_STORE

RecordList::~RecordList() = default;

void RecordList::startBlock(std::size_t atLeast) {
  currentBlockSize_ = std::min(kLargestBlockSize, std::max(kFirstBlockSize, currentBlockSize_ * 2));
  const std::size_t size = std::max(currentBlockSize_, atLeast);
  std::unique_ptr<char[]> block(new char[size]);
  free_ = block.get();
  blocks_.push_back(std::move(block));
  freeSize_ = size;
}

#else

namespace {

void* mapAnonymous(std::size_t size) {
  void* mapping = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return mapping == MAP_FAILED ? nullptr : mapping;
}

// `size` bytes (a whole number of huge pages) starting on a huge-page
// boundary. Current kernels place such mappings there by themselves; older
// ones get a mapping one huge page larger, trimmed to the boundary, and when
// that much room is not to be had, the unaligned mapping is kept.
void* mapHugePageAligned(std::size_t size) {
  void* mapping = mapAnonymous(size);
  if (mapping == nullptr || reinterpret_cast<std::uintptr_t>(mapping) % kHugePage == 0) {
    return mapping;
  }
  void* larger = mapAnonymous(size + kHugePage);
  if (larger == nullptr) return mapping;
  ::munmap(mapping, size);
  char* const start = static_cast<char*>(larger);
  char* const aligned =
      reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(start), kHugePage));
  if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
  if (aligned < start + kHugePage)
    ::munmap(aligned + size, static_cast<std::size_t>(start + kHugePage - aligned));
  return aligned;
}

#ifndef REFLOOM_STORE_NO_HELPER
// Enough for one system call; a default stack would take megabytes of
// address space.
constexpr std::size_t kHelperStackSize = std::size_t{64} << 10;

void* faultIn(void* block) {
#ifdef MADV_POPULATE_WRITE
  const auto* const range = static_cast<const std::pair<char*, std::size_t>*>(block);
  ::madvise(range->first, range->second, MADV_POPULATE_WRITE);
#else
  static_cast<void>(block);
#endif
  return nullptr;
}
#endif

}  // namespace

RecordList::Block::Block(std::size_t size, bool hugePages)
    : size_(roundUp(size, hugePages ? kHugePage : kPage)) {
  data_ = static_cast<char*>(hugePages ? mapHugePageAligned(size_) : mapAnonymous(size_));
  if (data_ == nullptr) throw std::bad_alloc();
  if (hugePages) ::madvise(data_, size_, MADV_HUGEPAGE);
}

RecordList::Block::Block(Block&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
}

RecordList::Block::~Block() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

RecordList::~RecordList() { waitForFaultingIn(); }

void RecordList::startBlock(std::size_t atLeast) {
  currentBlockSize_ = std::min(kLargestBlockSize, std::max(kFirstBlockSize, currentBlockSize_ * 2));
  const std::size_t size = std::max(currentBlockSize_, atLeast);
  waitForFaultingIn();
  blocks_.emplace_back(size, wantsHugePages(size));
  free_ = blocks_.back().data();
  freeSize_ = blocks_.back().size();
  if (wantsHugePages(size)) startFaultingIn();
}

#ifdef REFLOOM_STORE_NO_HELPER
void RecordList::startFaultingIn() {}
void RecordList::waitForFaultingIn() {}
#else
// The block just started is faulted in on a helper thread while it fills
// from its start, so the system clears its pages beside the reading; the
// helper soon runs ahead of the filling, and nothing is mapped before it is
// needed.
void RecordList::startFaultingIn() {
  faultingRange_ = {free_, freeSize_};
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return;
  ::pthread_attr_setstacksize(&attributes, kHelperStackSize);
  // Without a thread the pages arrive at first use, as usual.
  faulting_ = ::pthread_create(&helper_, &attributes, faultIn, &faultingRange_) == 0;
  ::pthread_attr_destroy(&attributes);
}

void RecordList::waitForFaultingIn() {
  if (faulting_) ::pthread_join(helper_, nullptr);
  faulting_ = false;
}
#endif

#endif

}  // namespace refloom
