// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "sys/scratch_file.h"

#include <cerrno>

#include "sys/platform.h"

namespace refloom {

// Puts bytes aside in a temporary file and reads them back by offset; open() comes before any
// append, and starts the offsets at zero again.
ScratchFile::~ScratchFile() { close(); }

void ScratchFile::close() {
  if (fd_ >= 0) platform::closeFile(fd_);
  fd_ = -1;
}

bool ScratchFile::open(const char* beside) {
  close();
  size_ = 0;
  if (platform::createScratchFile(beside, fd_) != 0) fd_ = -1;
  return fd_ >= 0;
}

bool ScratchFile::append(const char* bytes, std::size_t size, std::uint64_t& at) {
  if (fd_ < 0) return false;
  // Claims the range before writing, so threads never share one: at 100, appends of 30 and then 20
  // bytes begin at 100 and 130.
  at = size_.fetch_add(size);
  for (std::size_t done = 0; done < size;) {
    std::size_t wrote = 0;
    const int error = platform::writeAt(fd_, bytes + done, size - done,
                                        static_cast<std::int64_t>(at + done), wrote);
    if (error != 0 || wrote == 0) return false;
    done += wrote;
  }
  return true;
}

int ScratchFile::read(std::uint64_t at, char* bytes, std::size_t size) const {
  while (size > 0) {
    std::size_t got = 0;
    const int error = platform::readAt(fd_, bytes, size, static_cast<std::int64_t>(at), got);
    if (error != 0) return error;
    // No bytes and no error means the file ends here; going on would loop forever.
    if (got == 0) return EIO;
    bytes += got;
    size -= got;
    at += got;
  }
  return 0;
}

}  // namespace refloom
