// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Destinations for the text the conversion produces.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "sys/page_buffer.h"
#include "sys/platform.h"

namespace refloom {

// A destination for bytes. Writes never report failure to the caller; a sink
// that cannot write remembers why and drops what follows, and the driver
// checks it in one place.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(std::string_view bytes) = 0;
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

// Gathers writes to a file descriptor (not owned) in a buffer and passes them
// on in large blocks, one system call each; bytes that would fill the buffer
// go out from where they are.
class FileSink final : public OutputSink {
 public:
  // The system call that passes the bytes on; tests put in one that writes
  // less than it is given, as pipes and terminals may.
  using WriteCall = ssize_t (*)(int fd, const void* bytes, std::size_t size);

  explicit FileSink(int fd, std::size_t bufferSize = std::size_t{1} << 20,
                    WriteCall writeCall = platform::writeSome);
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  ~FileSink() override;  // does not flush: call flush() and check error()
  // Writes to `fd` from now on; lets the buffer be made before the file is
  // opened.
  void attach(int fd) { fd_ = fd; }

  void write(std::string_view bytes) override;
  void flush() override;
  int error() const override { return error_; }

 private:
  // Passes on `size` bytes at `bytes`, however many calls it takes.
  void writeAll(const char* bytes, std::size_t size);

  int fd_;
  WriteCall write_;
  PageBuffer buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace refloom
