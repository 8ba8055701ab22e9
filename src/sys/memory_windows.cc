// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Mapped memory on Windows: committed pages from VirtualAlloc, which come
// zero-filled. Large pages need a privilege that ordinary users lack, so a
// block that asks for huge pages gets plain ones, rounded up alike.
#include <windows.h>

#include <new>

#include "sys/memory.h"

namespace refloom {

MappedMemory::MappedMemory(std::size_t size, bool hugePages) : size_(mappedSize(size, hugePages)) {
  void* block = ::VirtualAlloc(nullptr, size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (block == nullptr) throw std::bad_alloc();
  data_ = static_cast<char*>(block);
}

MappedMemory::MappedMemory(MappedMemory&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
}

MappedMemory::~MappedMemory() {
  if (data_ != nullptr) ::VirtualFree(data_, 0, MEM_RELEASE);
}

}  // namespace refloom
