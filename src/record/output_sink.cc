#include "record/output_sink.h"

#include <unistd.h>

#include <cerrno>

namespace refloom {

FileSink::FileSink(int fd, std::size_t bufferSize) : fd_(fd), capacity_(bufferSize) {
  buffer_.reserve(capacity_);
}

FileSink::~FileSink() = default;

void FileSink::write(std::string_view bytes) {
  if (error_ != 0) return;
  if (buffer_.size() + bytes.size() > capacity_) {
    flush();
    if (bytes.size() >= capacity_) {
      writeThrough(bytes);
      return;
    }
  }
  buffer_.append(bytes);
}

void FileSink::flush() {
  writeThrough(buffer_);
  buffer_.clear();
}

void FileSink::writeThrough(std::string_view bytes) {
  while (error_ == 0 && !bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else {
      error_ = put < 0 ? errno : EIO;
    }
  }
}

}  // namespace refloom
