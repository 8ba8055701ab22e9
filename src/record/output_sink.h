// Destinations for the text the conversion produces.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace refloom {

// A destination for bytes. Writes never report failure to the caller; a sink
// that cannot write remembers why and drops what follows, and the driver
// checks it in one place.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(std::string_view bytes) = 0;
  // Like write, for bytes that stay valid and unchanged until the next
  // flush(), which lets a sink pass them on without copying them first.
  virtual void writeStable(std::string_view bytes) { write(bytes); }
  // Passes on everything written so far.
  virtual void flush() {}
  // errno of the first failed write (0 while all is well).
  virtual int error() const { return 0; }
};

// Collects everything in memory; used by tests and the fuzzer.
class StringSink final : public OutputSink {
 public:
  void write(std::string_view bytes) override { text_.append(bytes); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Gathers writes to a file descriptor (not owned) and passes them on in large
// blocks with one system call each. Small writes are copied into a buffer;
// stable ones are handed to the system where they lie.
class FileSink final : public OutputSink {
 public:
  // The system call that passes the bytes on; tests put in one that writes
  // less than it is given, as pipes and terminals may.
  using WritevCall = ssize_t (*)(int fd, const iovec* pieces, int count);

  explicit FileSink(int fd, std::size_t bufferSize = std::size_t{1} << 20,
                    WritevCall writevCall = ::writev);
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  ~FileSink() override;  // does not flush: call flush() and check error()

  void write(std::string_view bytes) override;
#ifndef REFLOOM_PLAIN_WRITE
  void writeStable(std::string_view bytes) override;
#endif
  void flush() override;
  int error() const override { return error_; }

 private:
#ifdef REFLOOM_PLAIN_WRITE
  // Passes on `size` bytes at `bytes`, however many calls it takes.
  void writeAll(const char* bytes, std::size_t size);
#else
  void queue(const char* bytes, std::size_t size);
  void writeQueued();
#endif

  int fd_;
  WritevCall writev_;
  std::string buffer_;  // never grows, so queued pieces of it stay put
  std::size_t used_ = 0;
#ifndef REFLOOM_PLAIN_WRITE
  std::vector<iovec> queued_;
  std::size_t queuedBytes_ = 0;
#endif
  int error_ = 0;
};

}  // namespace refloom
