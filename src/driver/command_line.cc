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
#include "driver/options.h"
#include "driver/taken_keys.h"
#include "reader/input_stream.h"
#include "record/output_sink.h"

namespace refloom {

namespace {

constexpr std::string_view kUsageText =
    "\n"
    "------------refloom version 0.5.4-------------\n"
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
  explicit AppendedOutput(const std::string& name) : fd_(openForAppending(name, existed_)) {
    struct stat info {};
    if (fd_.get() >= 0 && ::fstat(fd_.get(), &info) == 0) {
      if (S_ISREG(info.st_mode)) originalSize_ = info.st_size;
      device_ = info.st_dev;
      inode_ = info.st_ino;
    }
  }
  int fd() const { return fd_.get(); }
  // Whether the file was there before the run and holds entries to look at.
  bool isEarlierRegularFile() const { return existed_ && originalSize_ >= 0; }
  bool isSameFileAs(int fd) const {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
  }
  // Cuts a regular file back to its size before the run.
  void takeBack() {
    if (originalSize_ >= 0) [[maybe_unused]] int ignored = ::ftruncate(fd_.get(), originalSize_);
  }
  int close() { return fd_.close(); }

 private:
  // Opens `name` for appending, creating it when it is missing; `existed`
  // tells which it was.
  static int openForAppending(const std::string& name, bool& existed) {
    for (;;) {
      const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (fd >= 0 || errno != ENOENT) {
        existed = true;
        return fd;
      }
      const int created = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (created >= 0 || errno != EEXIST) {
        existed = false;
        return created;
      }
      // Someone else created it in between: open theirs.
    }
  }

  bool existed_ = false;
  Descriptor fd_;
  off_t originalSize_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// Whether `input` and `output` name one file, links followed.
bool nameSameFile(const std::string& input, const std::string& output) {
  struct stat in {};
  struct stat out {};
  return ::stat(input.c_str(), &in) == 0 && ::stat(output.c_str(), &out) == 0 &&
         in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

// Reads the keys of the entries in the file `name`; returns errno of a
// failure, or 0.
int readKeysOfEntries(const std::string& name, KeySet& keys) {
  Descriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return errno;
  EntryKeyScanner scanner(keys);
  std::string block(std::size_t{1} << 20, '\0');
  for (;;) {
    const ssize_t got = ::read(file.get(), block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    scanner.feed({block.data(), static_cast<std::size_t>(got)});
  }
  scanner.finish();
  return 0;
}

int convertFiles(const std::string& inputName, const std::string& outputName,
                 const Options& options) {
  if (nameSameFile(inputName, outputName)) {
    return complain("cannot write " + outputName + ": it is the input file", 1);
  }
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
  KeySet keysInOutput;
  if (output.isEarlierRegularFile()) {
    if (const int error = readKeysOfEntries(outputName, keysInOutput); error != 0) {
      return fail("cannot read " + outputName, error);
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
  if (options.full) setting.layout = &kFullLayout;
  int status = 0;
  try {
    status = convertExport(in, console, entries, setting);
  } catch (const std::bad_alloc&) {
    console.flush();
    errors.flush();
    output.takeBack();
    return fail("cannot convert " + inputName, ENOMEM);
  }
  entries.flush();
  console.flush();
  errors.flush();
  if (status != 0) {
    output.takeBack();
    return fail("cannot read " + inputName, in.readError());
  }
  if (entries.error() != 0) {
    output.takeBack();
    return fail("cannot write " + outputName, entries.error());
  }
  if (standardOutput.error() != 0) {
    output.takeBack();
    return fail("cannot write standard output", standardOutput.error());
  }
  if (const int closeError = output.close(); closeError != 0) {
    return fail("cannot write " + outputName, closeError);
  }
  return 0;
}

}  // namespace

int usage(int status) { return printThenExit(kUsageText, status); }

int runRefloom(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  switch (options.action) {
    case Options::Action::kHelp:
      return printThenExit(std::string(kUsageText) + kOptionsHelp, 0);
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
