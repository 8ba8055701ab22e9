// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The platform interface's file calls on POSIX systems (Linux, the BSDs,
// macOS) and in the browser, whose C library offers the same calls over the
// files it keeps in memory. The ending signals and locks, which differ, are
// in platform_posix_signals.cc and platform_web.cc.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "sys/platform.h"

namespace refloom::platform {

namespace {

void fillIdentity(const struct stat& info, FileIdentity& identity) {
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.inode = static_cast<std::uint64_t>(info.st_ino);
  identity.size = static_cast<std::int64_t>(info.st_size);
  identity.links = static_cast<std::uint64_t>(info.st_nlink);
  identity.regular = S_ISREG(info.st_mode);
}

}  // namespace

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

void openStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

ssize_t writeSome(int fd, const void* bytes, std::size_t size) { return ::write(fd, bytes, size); }

ssize_t readSome(int fd, void* bytes, std::size_t size) { return ::read(fd, bytes, size); }

void writeToStandardError(const std::string_view* pieces, std::size_t count) {
  constexpr std::size_t kMostPieces = 16;
  iovec parts[kMostPieces];
  count = std::min(count, kMostPieces);
  for (std::size_t i = 0; i < count; ++i) {
    parts[i].iov_base = const_cast<char*>(pieces[i].data());
    parts[i].iov_len = pieces[i].size();
  }
  [[maybe_unused]] const ssize_t ignored = ::writev(STDERR_FILENO, parts, static_cast<int>(count));
}

int openForReading(const char* name, int& fd) {
  fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) return EISDIR;
  return 0;
}

bool nameSameFile(const char* one, const char* other) {
  struct stat first {};
  struct stat second {};
  return ::stat(one, &first) == 0 && ::stat(other, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

std::size_t readStartOfRegularFile(const char* name, char* bytes, std::size_t size) {
  struct stat info {};
  // A device may act on being opened: only regular files are.
  if (::stat(name, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  // Never blocks, should the name lead to a pipe by now.
  const Descriptor file(::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  std::size_t got = 0;
  while (got < size) {
    std::size_t piece = 0;
    if (readAt(file.get(), bytes + got, size - got, static_cast<std::int64_t>(got), piece) != 0 ||
        piece == 0) {
      break;
    }
    got += piece;
  }
  return got;
}

int openForAppending(const char* name, int& fd, bool& readable) {
  // Only a regular file is opened for reading too: a pipe opened so would
  // never see its reader leave.
  struct stat info {};
  // Missing now, it is created by the caller, even should another run
  // create it meanwhile: opened for writing alone, it could not be read.
  if (::stat(name, &info) != 0 && errno == ENOENT) return ENOENT;
  readable = S_ISREG(info.st_mode);
  if (readable) {
    fd = ::open(name, O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd >= 0) return 0;
    if (errno != EACCES) return errno;
    readable = false;  // a file that may be written but not read
  }
  fd = ::open(name, O_WRONLY | O_APPEND | O_CLOEXEC);
  return fd < 0 ? errno : 0;
}

int createForAppending(const char* name, int& fd) {
  fd = ::open(name, O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return fd < 0 ? errno : 0;
}

namespace {

// The folder `name` is in.
std::string folderOf(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? "/" : std::string(name.substr(0, slash));
}

// Locks `fd` and gives its file the name `name` through `link`; closes it
// when either fails.
template <typename Link>
int lockAndLink(int fd, Link link) {
  int error = tryLock(fd);
  if (error == 0 && link() != 0) error = errno;
  if (error != 0) ::close(fd);
  return error;
}

// Made without a name: Linux, on most local file systems.
int createUnnamedThenLink(const std::string& folder, const char* name, int& fd) {
#ifdef O_TMPFILE
  const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_APPEND | O_CLOEXEC, 0666);
  if (unnamed < 0) return errno;
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", unnamed);
  const int error = lockAndLink(
      unnamed, [&] { return ::linkat(AT_FDCWD, path, AT_FDCWD, name, AT_SYMLINK_FOLLOW); });
  if (error == 0) fd = unnamed;
  return error;
#else
  (void)folder;
  (void)name;
  (void)fd;
  return ENOSYS;
#endif
}

// Made under a name of its own beside `name`, which is taken away again
// once the file is linked as `name` (or cannot be): for file systems with
// links but no unnamed files (NFS, say). Only SIGKILL can leave it behind.
int createNamedThenLink(const std::string& folder, const char* name, int& fd) {
  const std::string stem = folder + "/.refloom-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string own = stem + std::to_string(attempt) + ".tmp";
    const int named = ::open(own.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (named < 0 && errno == EEXIST) continue;
    if (named < 0) return errno;
    const int error = lockAndLink(named, [&] { return ::link(own.c_str(), name); });
    ::unlink(own.c_str());
    if (error == 0) fd = named;
    return error;
  }
  return EAGAIN;  // every name of its own is taken: created in two steps
}

}  // namespace

int createScratchFile(const char* beside, int& fd) {
  const std::string folder = folderOf(beside);
#ifdef O_TMPFILE
  fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return 0;
#endif
  const std::string stem = folder + "/.refloom-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string own = stem + std::to_string(attempt) + ".scratch";
    fd = ::open(own.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    ::unlink(own.c_str());
    return 0;
  }
  return EAGAIN;
}

int createLockedForAppending(const char* name, int& fd) {
  fd = -1;
  const std::string folder = folderOf(name);
  const int error = createUnnamedThenLink(folder, name, fd);
  if (error == 0 || error == EEXIST) return error;
  return createNamedThenLink(folder, name, fd);
}

bool isDanglingLink(const char* name) {
  struct stat link {};
  struct stat target {};
  return ::lstat(name, &link) == 0 && S_ISLNK(link.st_mode) && ::stat(name, &target) != 0 &&
         errno == ENOENT;
}

int identityOf(int fd, FileIdentity& identity) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  fillIdentity(info, identity);
  return 0;
}

int identityOfName(const char* name, FileIdentity& identity) {
  struct stat info {};
  if (::stat(name, &info) != 0) return errno;
  fillIdentity(info, identity);
  return 0;
}

namespace {

// Runs the read or write at an offset `call` again while a signal cuts it
// short; `moved` gets how many bytes it moved.
template <typename Call>
int untilNotInterrupted(Call call, std::size_t& moved) {
  moved = 0;
  for (;;) {
    const ssize_t done = call();
    if (done >= 0) {
      moved = static_cast<std::size_t>(done);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

}  // namespace

int writeAt(int fd, const char* bytes, std::size_t size, std::int64_t offset, std::size_t& wrote) {
  return untilNotInterrupted([&] { return ::pwrite(fd, bytes, size, static_cast<off_t>(offset)); },
                             wrote);
}

int readAt(int fd, char* bytes, std::size_t size, std::int64_t offset, std::size_t& got) {
  return untilNotInterrupted([&] { return ::pread(fd, bytes, size, static_cast<off_t>(offset)); },
                             got);
}

int duplicate(int fd, int& copy) {
  copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return copy < 0 ? errno : 0;
}

int closeFile(int fd) { return ::close(fd) == 0 ? 0 : errno; }

std::int64_t nowInMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void sleepMilliseconds(int milliseconds) {
  timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// ------------------------------------------------------------- take-backs

int removeCreatedFile(const TakeBack& record) {
  // Only the file the run created: one put in its place meanwhile, by a run
  // that is filling it, say, stays.
  struct stat named {};
  struct stat created {};
  if (::lstat(record.path, &named) != 0) return errno == ENOENT ? 0 : errno;
  if (::fstat(record.fd, &created) == 0 &&
      (named.st_dev != created.st_dev || named.st_ino != created.st_ino)) {
    return 0;
  }
  return ::unlink(record.path) != 0 && errno != ENOENT ? errno : 0;
}

int cutBackGrownFile(const TakeBack& record) {
  // A file that did not grow is left alone, its time stamps too.
  struct stat info {};
  if (::fstat(record.fd, &info) == 0 && info.st_size == record.size) return 0;
  return ::ftruncate(record.fd, static_cast<off_t>(record.size)) != 0 ? errno : 0;
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace refloom::platform
