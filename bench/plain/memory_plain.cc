// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The record store's blocks as plain heap chunks: no mapping, no huge pages.
// Built in place of src/sys/memory_posix.cc for the benchmark's plain-store
// variant, which holds the mapped blocks against it. The chunks are not
// zero-filled: the store writes every byte it later reads.
#include <new>

#include "sys/memory.h"

namespace refloom {

MappedMemory::MappedMemory(std::size_t size, bool) : data_(new char[size]), size_(size) {}

MappedMemory::MappedMemory(MappedMemory&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
}

MappedMemory::~MappedMemory() {
  if (data_ == nullptr) return;
  markInUse(data_, size_);
  delete[] data_;
}

}  // namespace refloom
