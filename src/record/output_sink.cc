/*
 * Passes converted text to a file descriptor in few system calls, in one of two builds picked by
 * REFLOOM_PLAIN_WRITE. The plain build copies small writes into a fixed buffer and sends it once
 * the next write does not fit. The other also queues pieces, lying in that buffer or in the
 * caller's memory, and sends them in order with writev. In both, the first failure stays in error_
 * and later bytes are dropped, so callers flush last and then check error().
 */
#include "record/output_sink.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace refloom {

#ifdef REFLOOM_PLAIN_WRITE

FileSink::FileSink(int fd, std::size_t bufferSize, WritevCall writevCall)
    : fd_(fd), writev_(writevCall), buffer_(bufferSize, '\0') {}

FileSink::~FileSink() = default;

void FileSink::write(std::string_view bytes) {
  if (error_ != 0) return;
  if (bytes.size() > buffer_.size() - used_) {
    flush();
    // Bytes that would fill the buffer go out from where they are.
    if (bytes.size() >= buffer_.size()) {
      writeAll(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void FileSink::flush() {
  writeAll(buffer_.data(), used_);
  used_ = 0;
}

void FileSink::writeAll(const char* bytes, std::size_t size) {
  while (error_ == 0 && size > 0) {
    iovec piece{const_cast<char*>(bytes), size};
    const ssize_t put = writev_(fd_, &piece, 1);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A call that takes zero bytes sets no errno and could repeat forever, so it counts as EIO.
      error_ = put < 0 ? errno : EIO;
      break;
    }
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

#else

namespace {

// Far below the system's limit on pieces per call, and big enough that the
// call's cost vanishes behind the copying.
constexpr std::size_t kMaxQueuedPieces = 512;
constexpr std::size_t kMaxQueuedBytes = std::size_t{4} << 20;

}  // namespace

FileSink::FileSink(int fd, std::size_t bufferSize, WritevCall writevCall)
    : fd_(fd), writev_(writevCall), buffer_(bufferSize, '\0') {}

FileSink::~FileSink() = default;

void FileSink::write(std::string_view bytes) {
  if (error_ != 0) return;
  if (bytes.size() > buffer_.size() - used_) {
    flush();
    if (bytes.size() > buffer_.size()) {
      // The bytes are queued where they lie, so the flush must follow at once: the caller may
      // reuse them when write() returns.
      writeStable(bytes);
      flush();
      return;
    }
  }
  char* at = buffer_.data() + used_;
  std::memcpy(at, bytes.data(), bytes.size());
  // Added before queue(), which may flush and reset used_ to 0; the other order would count bytes
  // already sent.
  used_ += bytes.size();
  queue(at, bytes.size());
}

void FileSink::writeStable(std::string_view bytes) {
  if (error_ != 0) return;
  queue(bytes.data(), bytes.size());
}

void FileSink::queue(const char* bytes, std::size_t size) {
  if (size == 0) return;
  iovec* last = queued_.empty() ? nullptr : &queued_.back();
  if (last != nullptr && static_cast<char*>(last->iov_base) + last->iov_len == bytes) {
    last->iov_len += size;
  } else {
    queued_.push_back({const_cast<char*>(bytes), size});
  }
  queuedBytes_ += size;
  if (queued_.size() >= kMaxQueuedPieces || queuedBytes_ >= kMaxQueuedBytes) flush();
}

void FileSink::flush() {
  writeQueued();
  used_ = 0;
}

void FileSink::writeQueued() {
  std::size_t next = 0;
  while (error_ == 0 && next < queued_.size()) {
    const int pieces = static_cast<int>(std::min(queued_.size() - next, kMaxQueuedPieces));
    const ssize_t put = writev_(fd_, queued_.data() + next, pieces);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      error_ = put < 0 ? errno : EIO;
      break;
    }
    // Step over what was written, which may end inside a piece.
    auto left = static_cast<std::size_t>(put);
    while (left > 0 && left >= queued_[next].iov_len) left -= queued_[next++].iov_len;
    // With pieces of 10 and 20 bytes and 15 written, the loop passes the first and leaves 5, so
    // the second resumes 5 bytes in with 15 to go.
    if (left > 0) {
      queued_[next].iov_base = static_cast<char*>(queued_[next].iov_base) + left;
      queued_[next].iov_len -= left;
    }
  }
  // Emptied after a failure too, since stable bytes need not outlive the flush.
  queued_.clear();
  queuedBytes_ = 0;
}

#endif

}  // namespace refloom
