// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "driver/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "driver/conversion.h"
#include "driver/options.h"
#include "driver/output_file.h"
#include "driver/taken_keys.h"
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

// Writes one line on standard error and yields `status`.
int complain(const std::string& line, int status) {
  const std::string text = "refloom: " + line + "\n";
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
  return status;
}

// Reports a failure on standard error and yields the failure status.
int fail(const std::string& what, int error) { return complain(what + ": " + std::strerror(error), 1); }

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

 private:
  int fd_;
};

// Whether `input` and `output` name one file, links followed.
bool nameSameFile(const std::string& input, const std::string& output) {
  struct stat in {};
  struct stat out {};
  return ::stat(input.c_str(), &in) == 0 && ::stat(output.c_str(), &out) == 0 &&
         in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

// Makes sure descriptors 0, 1 and 2 are open, on /dev/null where they were
// closed, so that no file the run opens can stand in for one of them.
void openStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

int convertFiles(const std::string& inputName, const std::string& outputName,
                 const Options& options) {
  if (nameSameFile(inputName, outputName)) {
    return complain("cannot write " + outputName + ": it is the input file", 1);
  }
  InterruptGuard guard(outputName);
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

  OutputFile output(outputName);
  if (output.error() != 0) return fail("cannot open " + outputName, output.error());
  guard.watch(output);
  // From here on a failure takes back what the run added, first of all.
  const auto failTakingBack = [&](const std::string& what, int error) {
    const int restoreError = output.takeBack();
    guard.release();
    fail(what, error);
    if (restoreError != 0) return fail("cannot restore " + outputName, restoreError);
    return 1;
  };

  KeySet keysInOutput;
  if (output.isEarlierRegularFile()) {
    if (const int error = output.readKeys(keysInOutput); error != 0) {
      return failTakingBack("cannot read " + outputName, error);
    }
  }
  FileSink errors(STDERR_FILENO);
  FileSink standardOutput(STDOUT_FILENO);
  // Entries written to standard output must not be broken up by the listing.
  const bool outputIsStandardOutput = output.isSameFileAs(STDOUT_FILENO);
  FileSink& console = outputIsStandardOutput ? errors : standardOutput;
  FileSink entries(output.fd());
  RunSetting setting;
  if (!options.quiet) setting.warnings = Warnings(errors, inputName);
  setting.keysInOutput = &keysInOutput;
  setting.outputName = outputName;
  if (options.full) setting.profile = &kFullProfile;
  int status = 0;
  try {
    status = convertExport(in, console, entries, setting);
  } catch (const std::bad_alloc&) {
    // Taken back before anything else, which might need memory again.
    const int restoreError = output.takeBack();
    guard.release();
    console.flush();
    errors.flush();
    fail("cannot convert " + inputName, ENOMEM);
    if (restoreError != 0) return fail("cannot restore " + outputName, restoreError);
    return 1;
  }
  entries.flush();
  console.flush();
  errors.flush();
  if (status != 0) return failTakingBack("cannot read " + inputName, in.readError());
  if (entries.error() != 0) return failTakingBack("cannot write " + outputName, entries.error());
  if (standardOutput.error() != 0) {
    return failTakingBack("cannot write standard output", standardOutput.error());
  }
  int closeError = 0;
  int restoreError = 0;
  output.close(closeError, restoreError);
  guard.release();
  if (closeError != 0) {
    fail("cannot write " + outputName, closeError);
    if (restoreError != 0) return fail("cannot restore " + outputName, restoreError);
    return 1;
  }
  return 0;
}

std::string usageText() { return std::string(kUsageHead).append(kVersion).append(kUsageText); }

}  // namespace

int usage(int status) { return printThenExit(usageText(), status); }

int runRefloom(int argc, char** argv) {
  openStandardDescriptors();
  // A closed pipe or a file size limit is then a failed write like any
  // other, reported, with the output taken back.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  const Options options = parseOptions(argc, argv);
  switch (options.action) {
    case Options::Action::kHelp:
      return printThenExit(usageText() + kOptionsHelp, 0);
    case Options::Action::kVersion:
      return printThenExit(std::string("refloom ") + kVersion + "\n", 0);
    case Options::Action::kUsage:
      return usage(2);
    case Options::Action::kUnknownOption:
      return complain("unknown option '" + options.unknownOption + "' (see refloom --help)", 2);
    case Options::Action::kConvert:
      break;
  }
  const std::string& inputName = options.operands[0];
  // Only exactly two operands name the output; with three or more the
  // second is ignored, as with one.
  const std::string outputName =
      options.operands.size() == 2 ? options.operands[1] : inputName + ".bib";
  try {
    return convertFiles(inputName, outputName, options);
  } catch (const std::bad_alloc&) {
    return fail("cannot convert " + inputName, ENOMEM);
  }
}

}  // namespace refloom
