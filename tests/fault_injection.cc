// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Loaded into the refloom binary with LD_PRELOAD by the interruption tests,
// to make system calls fail that real files seldom let fail:
//   REFLOOM_FAIL_CLOSE=NAME      close() of a descriptor of a file whose path
//                                ends in NAME closes it but reports EIO
//   REFLOOM_FAIL_TRUNCATE=1      ftruncate() fails with EPERM, as on an
//                                append-only file
//   REFLOOM_SIGNAL_AFTER_CREATE=NAME
//                                an open() that creates a file whose path
//                                ends in NAME is followed by SIGTERM
//   REFLOOM_SIGNAL_AFTER_CLOSE=NAME
//                                a close() that succeeds, of such a file
//                                opened for writing, is followed by SIGTERM
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool namesFileEndingIn(int fd, const char* suffix) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  const ssize_t size = ::readlink(link, path, sizeof path);
  return size > 0 && std::string_view(path, static_cast<std::size_t>(size)).ends_with(suffix);
}

bool endsIn(const char* path, const char* variable) {
  const char* suffix = std::getenv(variable);
  return suffix != nullptr && path != nullptr && std::string_view(path).ends_with(suffix);
}

// What an open of `path` with `flags` that gave `fd` sets off.
int afterOpen(const char* path, int flags, int fd) {
  if (fd < 0) return fd;
  const int saved = errno;
  if ((flags & O_CREAT) != 0 && endsIn(path, "REFLOOM_SIGNAL_AFTER_CREATE")) ::raise(SIGTERM);
  errno = saved;
  return fd;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  using Open = int (*)(const char*, int, ...);
  static const auto realOpen = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  return afterOpen(path, flags, realOpen(path, flags, mode));
}

extern "C" int open64(const char* path, int flags, ...) {
  using Open = int (*)(const char*, int, ...);
  static const auto realOpen = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open64"));
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  return afterOpen(path, flags, realOpen(path, flags, mode));
}

extern "C" int close(int fd) {
  using Close = int (*)(int);
  static const auto realClose = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "close"));
  const char* failing = std::getenv("REFLOOM_FAIL_CLOSE");
  const bool fail = failing != nullptr && namesFileEndingIn(fd, failing);
  const char* signalling = std::getenv("REFLOOM_SIGNAL_AFTER_CLOSE");
  const bool signal = signalling != nullptr && namesFileEndingIn(fd, signalling) &&
                      (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
  const int result = realClose(fd);
  if (signal && result == 0) ::raise(SIGTERM);
  if (!fail || result != 0) return result;
  errno = EIO;
  return -1;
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
