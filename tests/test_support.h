// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Helpers shared by the tests: in-memory conversions, files and processes.
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "isi/input_stream.h"
#include "sys/memory.h"
#include "sys/output_sink.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace refloom::testing {

// Whether the tests run under the address sanitizer, as sys/memory.h tells.
#ifdef REFLOOM_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif

struct Conversion {
  std::string console;
  std::string entries;
  std::string warnings;
  int status = 0;
};

// Converts `input` in memory, as the command would.
inline Conversion convert(std::string_view input) {
  InputStream in(input);
  StringSink console;
  StringSink entries;
  Conversion result;
  result.status = convertExport(in, console, entries);
  result.console = console.text();
  result.entries = entries.text();
  return result;
}

// Converts `input` in memory with warnings about it (named "in.txt") on, and
// with `keysInOutput` as the keys an output file "out.bib" already holds;
// entries as `profile` makes them.
inline Conversion convertWithWarnings(std::string_view input, const KeySet& keysInOutput = {},
                                      const Profile& profile = kDefaultProfile) {
  InputStream in(input);
  StringSink console;
  StringSink entries;
  StringSink warnings;
  RunSetting setting;
  setting.warnings = Warnings(warnings, "in.txt");
  setting.keysInOutput = &keysInOutput;
  setting.outputName = "out.bib";
  setting.profile = &profile;
  Conversion result;
  result.status = convertExport(in, console, entries, setting);
  result.console = console.text();
  result.entries = entries.text();
  result.warnings = warnings.text();
  return result;
}

// The same with complete entries (--full).
inline Conversion convertFull(std::string_view input, const KeySet& keysInOutput = {}) {
  return convertWithWarnings(input, keysInOutput, kFullProfile);
}

inline std::string header() { return "FN ISI Export Format\nVR 1.0\n"; }

// An export of the given record lines (each ending in '\n') after the header,
// closed with the usual blank line and EF.
inline std::string exportOf(std::string_view records) {
  return header() + std::string(records) + "\nEF\n";
}

inline std::string withCrlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// The whole file in one read (empty when missing), fast enough for a few
// hundred megabytes.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The real exports (REFLOOM_REAL_DATA_DIR), sorted by name; none when the
// folder is missing, which the caller tells as a skip.
inline std::vector<std::filesystem::path> realExportFiles() {
  std::vector<std::filesystem::path> files;
  std::error_code missing;
  for (const auto& file : std::filesystem::directory_iterator(REFLOOM_REAL_DATA_DIR, missing)) {
    if (file.path().extension() == ".txt") files.push_back(file.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Whether an output file of `bytes` gets a newline before a first new
// entry: it holds bytes, the last of them no newline.
inline bool lacksLastLineEnd(std::string_view bytes) {
  return !bytes.empty() && bytes.back() != '\n';
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << "cannot write test file " << path;
}

// Folders and processes the POSIX way: the Windows build leaves out the
// tests that use them (cmake/windows_tests.cmake says which and why).
#ifndef _WIN32

// A fresh directory that is removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "refloom-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct ProcessResult {
  int status = -1;  // exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// What the child process gets besides its arguments.
struct ProcessSetup {
  // Standard output goes to this file when given (e.g. /dev/full), otherwise
  // it is captured.
  std::string stdoutPath;
  // A limit on the child's address space in bytes (RLIMIT_AS, as `ulimit -v`
  // sets it), applied after the fork and before the program starts; 0: none.
  std::size_t addressSpaceLimit = 0;
};

namespace detail {

// The forked child: sets up its files, folder and limit, then becomes the
// program. Only async-signal-safe calls, since the parent may have threads.
// An errno written to `reportFd` (closed by a successful exec) tells the
// parent why the program did not start.
[[noreturn]] inline void becomeProcess(char* const* argv, const char* dir, const char* outTarget,
                                       const char* errTarget, std::size_t addressSpaceLimit,
                                       int reportFd) {
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = ::open(outTarget, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(errTarget, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  bool ready = in >= 0 && out >= 0 && err >= 0 && ::dup2(in, STDIN_FILENO) >= 0 &&
               ::dup2(out, STDOUT_FILENO) >= 0 && ::dup2(err, STDERR_FILENO) >= 0 &&
               ::chdir(dir) == 0;
  for (const int fd : {in, out, err}) {
    if (fd > STDERR_FILENO) ::close(fd);
  }
  if (ready && addressSpaceLimit != 0) {
    const rlimit limit{addressSpaceLimit, addressSpaceLimit};
    ready = ::setrlimit(RLIMIT_AS, &limit) == 0;
  }
  if (ready) ::execve(argv[0], argv, environ);
  const int error = errno;
  [[maybe_unused]] const ssize_t ignored = ::write(reportFd, &error, sizeof error);
  ::_exit(127);
}

}  // namespace detail

// Runs `args` (args[0] is the program) in `dir` with standard input empty,
// standard output as `setup` says, and standard error captured.
inline ProcessResult runProcess(const std::vector<std::string>& args,
                                const std::filesystem::path& dir, const ProcessSetup& setup) {
  const std::filesystem::path outFile = dir / ".stdout";
  const std::filesystem::path errFile = dir / ".stderr";
  const std::string outTarget = setup.stdoutPath.empty() ? outFile.string() : setup.stdoutPath;
  const std::string errTarget = errFile.string();
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ProcessResult result;
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot make a pipe: " << std::strerror(errno);
    return result;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    detail::becomeProcess(argv.data(), dir.c_str(), outTarget.c_str(), errTarget.c_str(),
                          setup.addressSpaceLimit, report[1]);
  }
  ::close(report[1]);
  int startError = pid < 0 ? errno : 0;
  if (pid > 0 && ::read(report[0], &startError, sizeof startError) <= 0) startError = 0;
  ::close(report[0]);
  int waitStatus = 0;
  while (pid > 0 && ::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  if (startError != 0) {
    ADD_FAILURE() << "cannot start " << args[0] << ": " << std::strerror(startError);
    return result;
  }
  if (WIFEXITED(waitStatus)) {
    result.status = WEXITSTATUS(waitStatus);
  } else {
    ADD_FAILURE() << args[0] << " did not exit normally (signal "
                  << (WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0) << ")";
  }
  if (setup.stdoutPath.empty()) result.out = readFile(outFile);
  result.err = readFile(errFile);
  std::error_code ignored;
  std::filesystem::remove(outFile, ignored);
  std::filesystem::remove(errFile, ignored);
  return result;
}

// Runs `args` in `dir`, standard output going to `stdoutPath` when given,
// otherwise captured.
inline ProcessResult runProcess(const std::vector<std::string>& args,
                                const std::filesystem::path& dir,
                                const std::string& stdoutPath = "") {
  return runProcess(args, dir, ProcessSetup{stdoutPath});
}

// Runs the refloom binary with `args` in `dir`.
inline ProcessResult runRefloom(const std::vector<std::string>& args,
                                const std::filesystem::path& dir, const ProcessSetup& setup) {
  std::vector<std::string> all{REFLOOM_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  return runProcess(all, dir, setup);
}

inline ProcessResult runRefloom(const std::vector<std::string>& args,
                                const std::filesystem::path& dir,
                                const std::string& stdoutPath = "") {
  return runRefloom(args, dir, ProcessSetup{stdoutPath});
}

#endif  // _WIN32

}  // namespace refloom::testing
