// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "sys/output_sink.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "test_support.h"

namespace refloom {
namespace {

// Writes `pieces` pieces of up to 300 bytes into `sink` and returns the bytes
// that must come out.
std::string writeRandomPieces(OutputSink& sink, std::mt19937& random, int pieces) {
  std::string want;
  for (int piece = 0; piece < pieces; ++piece) {
    const std::string bytes(random() % 300, static_cast<char>('a' + piece % 26));
    want += bytes;
    sink.write(bytes);
  }
  return want;
}

// Pieces of every size, smaller and larger than the buffer, with any buffer
// size, must reach the file complete and in order.
TEST(FileSink, PassesOnPiecesOfEverySizeInOrder) {
  std::mt19937 random(11);
  for (std::size_t bufferSize : {1, 7, 64, 4096}) {
    testing::TempDir dir;
    const int fd = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string want;
    {
      FileSink sink(fd, bufferSize);
      want = writeRandomPieces(sink, random, 3000);
      sink.flush();
      EXPECT_EQ(sink.error(), 0);
    }
    ::close(fd);
    EXPECT_EQ(testing::readFile(dir / "out"), want) << "buffer " << bufferSize;
  }
}

// A system call that passes on at most `gMostPerCall` bytes, and fails every
// third call with EINTR before writing anything: what a pipe or terminal may
// do when a signal comes.
std::size_t gMostPerCall = 1;
int gCalls = 0;

ssize_t writeShortAndInterrupted(int fd, const void* bytes, std::size_t size) {
  if (++gCalls % 3 == 0) {
    errno = EINTR;
    return -1;
  }
  return ::write(fd, bytes, std::min(size, gMostPerCall));
}

TEST(FileSink, GoesOnAfterShortAndInterruptedWrites) {
  std::mt19937 random(12);
  for (std::size_t most : {1, 5, 299, 4096, 100000}) {
    gMostPerCall = most;
    gCalls = 0;
    testing::TempDir dir;
    const int fd = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string want;
    {
      FileSink sink(fd, 1000, writeShortAndInterrupted);
      want = writeRandomPieces(sink, random, 600);
      sink.flush();
      EXPECT_EQ(sink.error(), 0);
    }
    ::close(fd);
    EXPECT_EQ(testing::readFile(dir / "out"), want) << "at most " << most << " bytes a call";
  }
}

// The real system call, counting the calls that wrote less than they were
// given.
std::atomic<int> gShortWrites{0};

ssize_t writeCountingShortOnes(int fd, const void* bytes, std::size_t size) {
  const ssize_t put = ::write(fd, bytes, size);
  if (put >= 0 && static_cast<std::size_t>(put) < size) ++gShortWrites;
  return put;
}

void ignoreSignal(int) {}

// A pipe that a thread reads slowly, while another keeps interrupting the
// writer with a signal whose handler does not restart system calls: the
// kernel then ends a write early with what it has passed so far. Everything
// must still arrive once, in order.
TEST(FileSink, WritesThroughASlowlyReadPipeWhileSignalsInterrupt) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  struct sigaction interrupt {};
  interrupt.sa_handler = ignoreSignal;  // no SA_RESTART
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGUSR1, &interrupt, &before), 0);

  std::string received;
  std::thread reader([&] {
    char chunk[4096];
    for (;;) {
      const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      received.append(chunk, static_cast<std::size_t>(got));
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });
  std::atomic<bool> writing{true};
  const pthread_t writer = ::pthread_self();
  std::thread interrupter([&] {
    while (writing) {
      ::pthread_kill(writer, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });

  gShortWrites = 0;
  std::mt19937 random(13);
  std::string want;
  int error = 0;
  {
    FileSink sink(ends[1], 256 << 10, writeCountingShortOnes);
    want = writeRandomPieces(sink, random, 30000);
    sink.flush();
    error = sink.error();
  }
  writing = false;
  interrupter.join();
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  ::sigaction(SIGUSR1, &before, nullptr);

  EXPECT_EQ(error, 0);
  ASSERT_EQ(received.size(), want.size());
  EXPECT_TRUE(received == want);
  EXPECT_GT(gShortWrites, 0) << "no write was cut short, so this run showed nothing";
}

TEST(FileSink, RemembersTheFirstFailure) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  FileSink sink(fd, 16);
  sink.write("more than sixteen bytes of text");
  sink.write("more");
  sink.flush();
  EXPECT_EQ(sink.error(), ENOSPC);
  ::close(fd);
}

}  // namespace
}  // namespace refloom
