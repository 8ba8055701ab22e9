// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Mapped memory on POSIX systems: anonymous mmap, and on Linux a hint for
// transparent huge pages.
#include <sys/mman.h>

#include <new>

#include "sys/memory.h"

namespace refloom {

// A block with huge pages is a whole number of them, mapped at its exact
// size, so that it takes no more address space than plain memory would.
// Current kernels start such a mapping on a huge-page boundary; elsewhere
// huge pages still cover all of it but its ends.
MappedMemory::MappedMemory(std::size_t size, bool hugePages) : size_(mappedSize(size, hugePages)) {
  void* mapping =
      ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(mapping);
#ifdef REFLOOM_HAVE_MADV_HUGEPAGE  // Linux only; elsewhere the block is plain memory
  if (hugePages) ::madvise(data_, size_, MADV_HUGEPAGE);
#else
  (void)hugePages;
#endif
}

MappedMemory::MappedMemory(MappedMemory&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
}

MappedMemory::~MappedMemory() {
  if (data_ == nullptr) return;
  // Whatever the system maps here next must not inherit the sanitizer's
  // marks of unused bytes.
  markInUse(data_, size_);
  ::munmap(data_, size_);
}

}  // namespace refloom
