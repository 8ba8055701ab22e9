// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Memory taken from the system in large blocks, as the record store uses it;
// each system has its own implementation file.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define REFLOOM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REFLOOM_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef REFLOOM_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace refloom {

// Huge pages, where the system gives them, are this large.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;
inline constexpr std::size_t kPageSize = 4096;

// The size of a block asked for as `size`: whole pages, or whole huge pages.
constexpr std::size_t mappedSize(std::size_t size, bool hugePages) {
  const std::size_t unit = hugePages ? kHugePageSize : kPageSize;
  return (size + unit - 1) / unit * unit;
}

// A zero-filled, readable and writable block of at least the size asked for,
// rounded up to whole pages (or to whole huge pages when they are asked for),
// given back to the system when the block goes. Throws std::bad_alloc when
// the system has no room.
class MappedMemory {
 public:
  MappedMemory(std::size_t size, bool hugePages);
  MappedMemory(MappedMemory&& other) noexcept;
  MappedMemory& operator=(MappedMemory&&) = delete;
  ~MappedMemory();
  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  char* data_;
  std::size_t size_;
};

// Tells the address sanitizer, in builds that have it, which bytes of a
// block hold nothing yet, so that a write past the room given out is
// reported; elsewhere these do nothing.
inline void markUnused([[maybe_unused]] const char* at, [[maybe_unused]] std::size_t size) {
#ifdef REFLOOM_ADDRESS_SANITIZER
  ASAN_POISON_MEMORY_REGION(at, size);
#endif
}
inline void markInUse([[maybe_unused]] const char* at, [[maybe_unused]] std::size_t size) {
#ifdef REFLOOM_ADDRESS_SANITIZER
  ASAN_UNPOISON_MEMORY_REGION(at, size);
#endif
}

}  // namespace refloom
