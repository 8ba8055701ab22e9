// Destinations for the text the conversion produces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace refloom {

// A destination for bytes. Writes never report failure to the caller; a sink
// that cannot write remembers why and drops what follows, and the driver
// checks it in one place.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(std::string_view bytes) = 0;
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

// Buffers writes to a file descriptor (not owned) and passes them on in large
// blocks.
class FileSink final : public OutputSink {
 public:
  explicit FileSink(int fd, std::size_t bufferSize = std::size_t{1} << 20);
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  ~FileSink() override;  // does not flush: call flush() and check error()

  void write(std::string_view bytes) override;
  void flush();
  int error() const override { return error_; }

 private:
  void writeThrough(std::string_view bytes);

  int fd_;
  std::string buffer_;
  std::size_t capacity_;
  int error_ = 0;
};

}  // namespace refloom
