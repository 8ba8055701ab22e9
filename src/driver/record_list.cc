#include "driver/record_list.h"

#include <algorithm>

namespace refloom {

namespace {
constexpr std::size_t kBlockSize = std::size_t{4} << 20;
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
    const std::size_t blockSize = std::max(kBlockSize, size);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
    free_ = blocks_.back().get();
    freeSize_ = blockSize;
  }
  char* start = free_;
  free_ += size;
  freeSize_ -= size;
  return start;
}

}  // namespace refloom
