// The records of one run, from the read pass to the write pass.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "record/article_record.h"

namespace refloom {

// Keeps of every record only what the write pass needs: its key and the text
// of its entry after the key, packed into large blocks, so memory follows the
// size of the output rather than of the input.
class RecordList {
 public:
  void add(const ArticleRecord& record);

  std::size_t size() const { return keys_.size(); }
  // Keys in list order; the key suffixes edit them in place.
  std::vector<std::string>& keys() { return keys_; }
  // The entry text after the key; empty for a record that yields no entry.
  std::string_view entryFields(std::size_t i) const { return entries_[i]; }

 private:
  // Room for `size` bytes in the current block, or in a new one.
  char* reserve(std::size_t size);

  std::vector<std::string> keys_;
  std::vector<std::string_view> entries_;
  // Large blocks from the system, released with the list.
  struct Block {
    void* start;
    std::size_t size;
  };
  struct BlockRelease {
    void operator()(Block* block) const;
  };
  std::vector<std::unique_ptr<Block, BlockRelease>> blocks_;
  char* free_ = nullptr;
  std::size_t freeSize_ = 0;
  std::size_t currentBlockSize_ = 0;
};

}  // namespace refloom
