// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "driver/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "driver/conversion.h"
#include "reader/input_stream.h"
#include "record/output_sink.h"

namespace refloom {

namespace {

// The usage text, before and after the version.
constexpr std::string_view kUsageHead = "\n------------refloom version ";
constexpr std::string_view kUsageText =
    "-------------\n"
    "\n"
    " use : refloom <inputfile> [outputfile]\n"
    "\n"
    "   If the output file is not specified then \n"
    "      output file will be <inputfile>.bib\n"
    "\n"
    "   Data will be appended to the end of the output\n"
    "      file if it already exists.  \n"
    "\n";

// Reports a failure on standard error and yields the failure status.
int fail(const std::string& what, int error) {
  std::string line = "refloom: " + what + ": " + std::strerror(error) + "\n";
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
  return 1;
}

// Yields `status` once `text` is on standard output, or reports the failed
// write and yields the failure status.
int printThenExit(std::string_view text, int status) {
  FileSink out(STDOUT_FILENO);
  out.write(text);
  out.flush();
  if (out.error() != 0) return fail("cannot write standard output", out.error());
  return status;
}

// Owns a file descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now; returns errno of a failed close, or 0.
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The output file opened for appending, with what it held before the run so
// that a failed run can take back what it added.
class AppendedOutput {
 public:
  explicit AppendedOutput(const std::string& name)
      : fd_(::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666)) {
    struct stat info {};
    if (fd_.get() >= 0 && ::fstat(fd_.get(), &info) == 0 && S_ISREG(info.st_mode)) {
      originalSize_ = info.st_size;
    }
  }
  int fd() const { return fd_.get(); }
  // Cuts a regular file back to its size before the run.
  void takeBack() {
    if (originalSize_ >= 0) [[maybe_unused]] int ignored = ::ftruncate(fd_.get(), originalSize_);
  }
  int close() { return fd_.close(); }

 private:
  Descriptor fd_;
  off_t originalSize_ = -1;
};

int convertFiles(const std::string& inputName, const std::string& outputName) {
  Descriptor input(::open(inputName.c_str(), O_RDONLY | O_CLOEXEC));
  if (input.get() < 0) return fail("cannot open " + inputName, errno);
  struct stat info {};
  if (::fstat(input.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return fail("cannot read " + inputName, EISDIR);
  }
  InputStream in(input.get());
  // Read the first block before the output is touched, so an unreadable input
  // never creates an output file.
  in.peekChar();
  if (in.readError() != 0) return fail("cannot read " + inputName, in.readError());

  AppendedOutput output(outputName);
  if (output.fd() < 0) return fail("cannot open " + outputName, errno);
  FileSink console(STDOUT_FILENO);
  FileSink entries(output.fd());
  int status = 0;
  try {
    status = convertExport(in, console, entries);
  } catch (const std::bad_alloc&) {
    console.flush();
    output.takeBack();
    return fail("cannot convert " + inputName, ENOMEM);
  }
  entries.flush();
  console.flush();
  if (status != 0) {
    output.takeBack();
    return fail("cannot read " + inputName, in.readError());
  }
  if (entries.error() != 0) {
    output.takeBack();
    return fail("cannot write " + outputName, entries.error());
  }
  if (console.error() != 0) {
    output.takeBack();
    return fail("cannot write standard output", console.error());
  }
  if (const int closeError = output.close(); closeError != 0) {
    return fail("cannot write " + outputName, closeError);
  }
  return 0;
}

}  // namespace

int usage(int status) {
  return printThenExit(std::string(kUsageHead).append(kVersion).append(kUsageText), status);
}

int runRefloom(int argc, char** argv) {
  if (argc < 2) return usage(2);
  const std::string_view first = argv[1];
  if (argc == 2 && (first == "--help" || first == "-h")) return usage(0);
  if (argc == 2 && (first == "--version" || first == "-V")) {
    return printThenExit(std::string("refloom ") + kVersion + "\n", 0);
  }
  const std::string inputName{first};
  // Only exactly two arguments name the output; with three or more the
  // second is ignored, as with one.
  const std::string outputName = argc == 3 ? std::string(argv[2]) : inputName + ".bib";
  try {
    return convertFiles(inputName, outputName);
  } catch (const std::bad_alloc&) {
    return fail("cannot convert " + inputName, ENOMEM);
  }
}

}  // namespace refloom
