// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Loaded into the refloom binary with LD_PRELOAD by the interruption tests,
// to make system calls fail that real files seldom let fail, and to stop it
// at the moments that races between runs turn on. A file NAME is named
// relative to the run's folder; a descriptor is of it when it is the same
// file (a file made without a name has no path of its own to compare).
//   REFLOOM_FAIL_CLOSE=NAME      close() of a descriptor of NAME closes it
//                                but reports EIO
//   REFLOOM_FAIL_TRUNCATE=1      ftruncate() fails with EPERM, as on an
//                                append-only file
//   REFLOOM_SIGNAL_AFTER_CREATE=NAME
//                                an open() that creates NAME, or the link
//                                that gives a file made without it the
//                                name NAME, is followed by SIGTERM
//   REFLOOM_SIGNAL_AFTER_CLOSE=NAME
//                                a close() that succeeds, of a descriptor
//                                of NAME open for writing, is followed by
//                                SIGTERM
//   REFLOOM_STOP_BEFORE_LOCK=created|opened
//                                the first flock() of each file the run
//                                created (or of the first it opened) stops
//                                the run with SIGSTOP first, until SIGCONT
//   REFLOOM_NO_UNNAMED_FILES=1   an open() that would make a file without a
//                                name fails with EOPNOTSUPP, as on a file
//                                system that has none
//   REFLOOM_NO_LINKS=1           link() and linkat() fail with EPERM, as on a
//                                file system without links
//   REFLOOM_FAIL_SCRATCH_READ=1  pread() of a file that has no name (one of
//                                the run's own scratch files) fails with EIO
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Whether `fd` is of the file named by `variable`'s value.
bool isOfFileIn(int fd, const char* variable) {
  const char* name = std::getenv(variable);
  struct stat named {};
  struct stat opened {};
  return name != nullptr && ::stat(name, &named) == 0 && ::fstat(fd, &opened) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

bool endsIn(const char* path, const char* variable) {
  const char* suffix = std::getenv(variable);
  return suffix != nullptr && path != nullptr && std::string_view(path).ends_with(suffix);
}

bool makesUnnamedFile(int flags) {
#ifdef O_TMPFILE
  return (flags & O_TMPFILE) == O_TMPFILE;
#else
  return false;
#endif
}

// The descriptor of the file the run created last, and how many it has
// created, for REFLOOM_STOP_BEFORE_LOCK.
int createdFd = -1;
int created = 0;

// What an open of `path` with `flags` that gave `fd` sets off.
int afterOpen(const char* path, int flags, int fd) {
  if (fd < 0) return fd;
  const int saved = errno;
  const bool creates =
      (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) || makesUnnamedFile(flags);
  if (creates) {
    createdFd = fd;
    ++created;
  }
  if ((flags & O_CREAT) != 0 && endsIn(path, "REFLOOM_SIGNAL_AFTER_CREATE")) ::raise(SIGTERM);
  errno = saved;
  return fd;
}

// Whether an open with `flags` is refused before it is made.
bool refused(int flags) {
  if (!makesUnnamedFile(flags) || std::getenv("REFLOOM_NO_UNNAMED_FILES") == nullptr) return false;
  errno = EOPNOTSUPP;
  return true;
}

// Whether a link is refused before it is made.
bool linkRefused() {
  if (std::getenv("REFLOOM_NO_LINKS") == nullptr) return false;
  errno = EPERM;
  return true;
}

int afterLink(const char* path, int result) {
  const int saved = errno;
  if (result == 0 && endsIn(path, "REFLOOM_SIGNAL_AFTER_CREATE")) ::raise(SIGTERM);
  errno = saved;
  return result;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  using Open = int (*)(const char*, int, ...);
  static const auto realOpen = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || makesUnnamedFile(flags)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  if (refused(flags)) return -1;
  return afterOpen(path, flags, realOpen(path, flags, mode));
}

extern "C" int open64(const char* path, int flags, ...) {
  using Open = int (*)(const char*, int, ...);
  static const auto realOpen = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open64"));
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || makesUnnamedFile(flags)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  if (refused(flags)) return -1;
  return afterOpen(path, flags, realOpen(path, flags, mode));
}

extern "C" int close(int fd) {
  using Close = int (*)(int);
  static const auto realClose = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "close"));
  const bool fail = isOfFileIn(fd, "REFLOOM_FAIL_CLOSE");
  const bool signal = isOfFileIn(fd, "REFLOOM_SIGNAL_AFTER_CLOSE") &&
                      (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
  const int result = realClose(fd);
  if (signal && result == 0) ::raise(SIGTERM);
  if (!fail || result != 0) return result;
  errno = EIO;
  return -1;
}

// Whether a read of `fd` at an offset is to fail: it is of a file without
// a name, and failures are asked for.
bool failsScratchRead(int fd) {
  struct stat opened {};
  return std::getenv("REFLOOM_FAIL_SCRATCH_READ") != nullptr && ::fstat(fd, &opened) == 0 &&
         S_ISREG(opened.st_mode) && opened.st_nlink == 0;
}

// The real read at an offset named `name`, unless it is to fail.
ssize_t readAtUnlessFailing(const char* name, int fd, void* bytes, size_t size, off_t offset) {
  using Read = ssize_t (*)(int, void*, size_t, off_t);
  const auto realRead = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, name));
  if (failsScratchRead(fd)) {
    errno = EIO;
    return -1;
  }
  return realRead(fd, bytes, size, offset);
}

extern "C" ssize_t pread(int fd, void* bytes, size_t size, off_t offset) {
  return readAtUnlessFailing("pread", fd, bytes, size, offset);
}

extern "C" ssize_t pread64(int fd, void* bytes, size_t size, off_t offset) {
  return readAtUnlessFailing("pread64", fd, bytes, size, offset);
}

extern "C" int ftruncate(int fd, off_t size) {
  using Truncate = int (*)(int, off_t);
  static const auto realTruncate = reinterpret_cast<Truncate>(::dlsym(RTLD_NEXT, "ftruncate"));
  if (std::getenv("REFLOOM_FAIL_TRUNCATE") != nullptr) {
    errno = EPERM;
    return -1;
  }
  return realTruncate(fd, size);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  using Link = int (*)(int, const char*, int, const char*, int);
  static const auto realLink = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "linkat"));
  if (linkRefused()) return -1;
  return afterLink(to, realLink(fromFolder, from, toFolder, to, flags));
}

extern "C" int link(const char* from, const char* to) {
  using Link = int (*)(const char*, const char*);
  static const auto realLink = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "link"));
  if (linkRefused()) return -1;
  return afterLink(to, realLink(from, to));
}

extern "C" int flock(int fd, int operation) {
  using Flock = int (*)(int, int);
  static const auto realFlock = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
  // Once for each file created, or once for the files opened.
  static int stoppedAt = -1;
  const char* when = std::getenv("REFLOOM_STOP_BEFORE_LOCK");
  const bool ofCreated = fd == createdFd;
  const int moment = ofCreated ? created : 0;
  if (when != nullptr && (operation & LOCK_EX) != 0 && moment != stoppedAt &&
      ofCreated == (std::string_view(when) == "created")) {
    stoppedAt = moment;
    ::raise(SIGSTOP);
  }
  return realFlock(fd, operation);
}
