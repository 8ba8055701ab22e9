// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Bytes a run puts aside for later, in a file of its own that goes when the
// run ends: appended in large pieces, read back by offset.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace refloom {

class ScratchFile {
 public:
  ScratchFile() = default;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile();

  // Makes the file in the folder of the file `beside`; false when the system
  // gives none there.
  bool open(const char* beside);
  bool isOpen() const { return fd_ >= 0; }
  // Appends `size` bytes and gives the offset they begin at; false when they
  // could not all be written. Threads may append at once: each has its own
  // room.
  bool append(const char* bytes, std::size_t size, std::uint64_t& at);
  // Reads back `size` bytes appended at `at`; errno of a failure, EIO for
  // bytes missing, or 0.
  int read(std::uint64_t at, char* bytes, std::size_t size) const;

 private:
  void close();

  int fd_ = -1;
  std::atomic<std::uint64_t> size_ = 0;
};

}  // namespace refloom
