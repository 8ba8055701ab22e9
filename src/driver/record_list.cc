#include "driver/record_list.h"

#include <algorithm>
#include <cstring>

namespace refloom {

namespace {
constexpr std::size_t kBlockSize = std::size_t{4} << 20;
}

void RecordList::add(const ArticleRecord& record) {
  keys_.push_back(record.key);
  scratch_.clear();
  appendEntryFields(scratch_, record);
  entries_.push_back(store(scratch_));
}

std::string_view RecordList::store(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > freeSize_) {
    const std::size_t size = std::max(kBlockSize, text.size());
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    free_ = blocks_.back().get();
    freeSize_ = size;
  }
  std::memcpy(free_, text.data(), text.size());
  const std::string_view stored{free_, text.size()};
  free_ += text.size();
  freeSize_ -= text.size();
  return stored;
}

}  // namespace refloom
