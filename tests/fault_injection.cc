// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Loaded into the refloom binary with LD_PRELOAD by the interruption tests,
// to make system calls fail that real files seldom let fail:
//   REFLOOM_FAIL_CLOSE=NAME      close() of a descriptor of a file whose path
//                                ends in NAME closes it but reports EIO
//   REFLOOM_FAIL_TRUNCATE=1      ftruncate() fails with EPERM, as on an
//                                append-only file
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

extern "C" int close(int fd) {
  using Close = int (*)(int);
  static const auto realClose = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "close"));
  const char* failing = std::getenv("REFLOOM_FAIL_CLOSE");
  const bool fail = failing != nullptr && namesFileEndingIn(fd, failing);
  const int result = realClose(fd);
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
