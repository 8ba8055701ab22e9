// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Loaded into the refloom binary with LD_PRELOAD by the tests of running out
// of memory at the worst moment:
//   REFLOOM_NO_MEMORY_AFTER_OPEN=NAME   once a file whose path ends in NAME
//                                       is opened for writing, every
//                                       allocation fails; so too once a
//                                       file made without that name is
//                                       linked as NAME
// It replaces the allocator's entry points, so it cannot be combined with
// the address sanitizer's.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <string_view>

namespace {

volatile bool memoryGone = false;

int afterOpen(const char* path, int flags, int fd) {
  const char* suffix = std::getenv("REFLOOM_NO_MEMORY_AFTER_OPEN");
  if (fd >= 0 && (flags & O_ACCMODE) != O_RDONLY && suffix != nullptr &&
      std::string_view(path).ends_with(suffix)) {
    memoryGone = true;
  }
  return fd;
}

mode_t modeOf(int flags, va_list arguments) {
#ifdef O_TMPFILE
  const bool hasMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
#else
  const bool hasMode = (flags & O_CREAT) != 0;
#endif
  return hasMode ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  using Open = int (*)(const char*, int, ...);
  static const auto realOpen = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return afterOpen(path, flags, realOpen(path, flags, mode));
}

extern "C" int open64(const char* path, int flags, ...) {
  using Open = int (*)(const char*, int, ...);
  static const auto realOpen = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open64"));
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return afterOpen(path, flags, realOpen(path, flags, mode));
}

namespace {

// A file made without the name NAME that gets it.
int afterLink(const char* to, int result) {
  const char* suffix = std::getenv("REFLOOM_NO_MEMORY_AFTER_OPEN");
  if (result == 0 && suffix != nullptr && std::string_view(to).ends_with(suffix)) {
    memoryGone = true;
  }
  return result;
}

}  // namespace

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  using Link = int (*)(int, const char*, int, const char*, int);
  static const auto realLink = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "linkat"));
  return afterLink(to, realLink(fromFolder, from, toFolder, to, flags));
}

extern "C" int link(const char* from, const char* to) {
  using Link = int (*)(const char*, const char*);
  static const auto realLink = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "link"));
  return afterLink(to, realLink(from, to));
}

// glibc's own allocator, which the program's allocations reach through these.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* old, std::size_t size);
extern "C" void* __libc_memalign(std::size_t alignment, std::size_t size);

extern "C" void* malloc(std::size_t size) { return memoryGone ? nullptr : __libc_malloc(size); }

extern "C" void* calloc(std::size_t count, std::size_t size) {
  return memoryGone ? nullptr : __libc_calloc(count, size);
}

extern "C" void* realloc(void* old, std::size_t size) {
  return memoryGone ? nullptr : __libc_realloc(old, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return memoryGone ? nullptr : __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** bytes, std::size_t alignment, std::size_t size) {
  if (memoryGone) return ENOMEM;
  *bytes = __libc_memalign(alignment, size);
  return *bytes == nullptr ? ENOMEM : 0;
}
