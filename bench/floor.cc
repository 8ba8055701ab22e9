// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The speed floor for reading an export: maps the file and counts its lines
// with memchr, touching every byte once and doing nothing else with them.
// Prints the number of newlines, so the work cannot be skipped.
//
// With a thread count the file is cut into that many byte ranges, each
// mapped and counted by a thread of its own, and the counts are summed: the
// floor for a reader that shares the scan among threads.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The newlines of bytes [begin, end) of the file, mapped on their own (from
// the page boundary at or below begin), into lines; the map's errno, or 0.
// The count is kept in a local so that threads share no cache line in the scan.
int countNewlines(int fd, std::size_t begin, std::size_t end, unsigned long long& lines) {
  if (begin >= end) return 0;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t start = begin / page * page;
  const std::size_t length = end - start;
  void* map =
      ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, static_cast<off_t>(start));
  if (map == MAP_FAILED) return errno;
  const char* at = static_cast<const char*>(map) + (begin - start);
  const char* const stop = static_cast<const char*>(map) + length;
  unsigned long long found = 0;
  while (const void* hit = std::memchr(at, '\n', static_cast<std::size_t>(stop - at))) {
    ++found;
    at = static_cast<const char*>(hit) + 1;
  }
  ::munmap(map, length);
  lines = found;
  return 0;
}

// THREADS as a whole number from 1 to 1024, or 0 when it is not one.
unsigned parseThreads(const char* text) {
  char* rest = nullptr;
  const unsigned long value = std::strtoul(text, &rest, 10);
  if (rest == text || *rest != '\0' || value < 1 || value > 1024) return 0;
  return static_cast<unsigned>(value);
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc == 3 ? parseThreads(argv[2]) : 1;
  if (argc < 2 || argc > 3 || threads == 0) {
    std::fprintf(stderr, "usage: floor FILE [THREADS]\n");
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  // Ranges of whole pages, so that each thread maps from its own start; one
  // thread maps the whole file, as a plain scan does.
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t share = (size / threads + page - 1) / page * page;
  std::vector<unsigned long long> counts(threads, 0);
  std::vector<int> errors(threads, 0);
  auto countShare = [&](unsigned i) {
    const std::size_t begin = std::min(size, i * share);
    const std::size_t end = i + 1 == threads ? size : std::min(size, begin + share);
    errors[i] = countNewlines(fd, begin, end, counts[i]);
  };
  if (threads == 1) {
    countShare(0);
  } else {
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threads; ++i) workers.emplace_back(countShare, i);
    for (std::thread& worker : workers) worker.join();
  }
  ::close(fd);
  unsigned long long lines = 0;
  for (unsigned i = 0; i < threads; ++i) {
    if (errors[i] != 0) {
      std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errors[i]));
      return 1;
    }
    lines += counts[i];
  }
  std::printf("%llu\n", lines);
  return 0;
}
