// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "sys/output_sink.h"

#include <cerrno>
#include <cstring>

namespace refloom {

FileSink::FileSink(int fd, std::size_t bufferSize, WriteCall writeCall)
    : fd_(fd), write_(writeCall), buffer_(bufferSize) {}

FileSink::~FileSink() = default;

void FileSink::write(std::string_view bytes) {
  if (error_ != 0) return;
  // used_ never exceeds the buffer size, so the subtraction cannot wrap. With 4 bytes free, 4 are
  // copied and 5 flush first.
  if (bytes.size() > buffer_.size() - used_) {
    flush();
    if (bytes.size() >= buffer_.size()) {
      // The flush has gone first, so these bytes follow the buffered ones.
      writeAll(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void FileSink::flush() {
  writeAll(buffer_.data(), used_);
  // Emptied after a failure too: error_ then makes write() drop what follows.
  used_ = 0;
}

void FileSink::writeAll(const char* bytes, std::size_t size) {
  while (error_ == 0 && size > 0) {
    const ssize_t put = write_(fd_, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A zero return sets no errno; EIO ends the loop, which could otherwise repeat forever.
      error_ = put < 0 ? errno : EIO;
      break;
    }
    // A pipe or terminal may take less than it was given.
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

}  // namespace refloom
