// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Heap bytes that start on a memory page. The system copies file data into
// and out of memory several times faster when the user side lies on a page
// (or cache line) boundary than at the 16-byte offset a large malloc gives,
// so every buffer handed to read or write is one of these.
#pragma once

#ifdef _WIN32
#include <malloc.h>
#endif

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "sys/memory.h"

namespace refloom {

inline std::size_t roundUpToPage(std::size_t size) {
  return (size + kPageSize - 1) / kPageSize * kPageSize;
}

class PageBuffer {
 public:
  PageBuffer() = default;
  explicit PageBuffer(std::size_t size) : bytes_(allocate(size)), size_(size) {}

  char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

  // Grows to at least `size` bytes, keeping the `keep` bytes from `from`
  // and placing them at `to` in the new buffer.
  void grow(std::size_t size, std::size_t from, std::size_t keep, std::size_t to) {
    Bytes bigger(allocate(size));
    if (keep > 0) std::memcpy(bigger.get() + to, bytes_.get() + from, keep);
    bytes_ = std::move(bigger);
    size_ = size;
  }

 private:
  // The Windows C runtime has no aligned_alloc, but a pair of its own.
  struct Free {
#ifdef _WIN32
    void operator()(char* bytes) const { ::_aligned_free(bytes); }
#else
    void operator()(char* bytes) const { std::free(bytes); }
#endif
  };
  using Bytes = std::unique_ptr<char, Free>;

  static char* allocate(std::size_t size) {
#ifdef _WIN32
    void* bytes = ::_aligned_malloc(roundUpToPage(size == 0 ? 1 : size), kPageSize);
#else
    void* bytes = std::aligned_alloc(kPageSize, roundUpToPage(size == 0 ? 1 : size));
#endif
    if (bytes == nullptr) throw std::bad_alloc();
    return static_cast<char*>(bytes);
  }

  Bytes bytes_;
  std::size_t size_ = 0;
};

}  // namespace refloom
