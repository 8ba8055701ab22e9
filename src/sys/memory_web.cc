// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Memory in the browser: WebAssembly has one linear memory and no pages to
// map, so a block comes from the heap, page-aligned and zero-filled as a
// mapping would be. Huge pages do not exist; the size is rounded up alike.
#include <cstdlib>
#include <cstring>
#include <new>

#include "sys/memory.h"

namespace refloom {

MappedMemory::MappedMemory(std::size_t size, bool hugePages) : size_(mappedSize(size, hugePages)) {
  data_ = static_cast<char*>(std::aligned_alloc(kPageSize, size_));
  if (data_ == nullptr) throw std::bad_alloc();
  std::memset(data_, 0, size_);
}

MappedMemory::MappedMemory(MappedMemory&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
}

MappedMemory::~MappedMemory() { std::free(data_); }

}  // namespace refloom
