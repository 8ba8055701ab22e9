// The records of one run, from the read pass to the write pass.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/article_record.h"

namespace refloom {

// Keeps of every record only what the write pass needs: its key and the text
// of its entry after the key, packed into large blocks, so memory follows the
// size of the output rather than of the input.
class RecordList {
 public:
  RecordList() = default;
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;
  ~RecordList();

  void add(const ArticleRecord& record);

  std::size_t size() const { return keys_.size(); }
  // Keys in list order; the key suffixes edit them in place.
  std::vector<std::string>& keys() { return keys_; }
  // The entry text after the key; empty for a record that yields no entry.
  std::string_view entryFields(std::size_t i) const { return entries_[i]; }

 private:
  // Room for `size` bytes in the current block, or in a new one.
  char* reserve(std::size_t size);
  void startBlock(std::size_t atLeast);

  std::vector<std::string> keys_;
  std::vector<std::string_view> entries_;
  char* free_ = nullptr;
  std::size_t freeSize_ = 0;
  std::size_t currentBlockSize_ = 0;

#ifdef REFLOOM_PLAIN_STORE
  std::vector<std::unique_ptr<char[]>> blocks_;
#else
  // Memory mapped from the system, released when the block goes.
  class Block {
   public:
    Block(std::size_t size, bool hugePages);
    Block(Block&& other) noexcept;
    Block& operator=(Block&&) = delete;
    ~Block();
    char* data() const { return data_; }
    std::size_t size() const { return size_; }

   private:
    char* data_;
    std::size_t size_;
  };

  void startFaultingIn();
  void waitForFaultingIn();

  std::vector<Block> blocks_;
  // The helper thread faulting in the current block, and the block's range.
  pthread_t helper_{};
  bool faulting_ = false;
  std::pair<char*, std::size_t> faultingRange_;
#endif
};

}  // namespace refloom
