// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "record/output_sink.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>

#include "test_support.h"

namespace refloom {
namespace {

// Copied and stable pieces of every size, in any mix and with any buffer
// size, must reach the file complete and in order.
TEST(FileSink, PassesOnCopiedAndStablePiecesInOrder) {
  std::mt19937 random(11);
  for (std::size_t bufferSize : {1, 7, 64, 4096}) {
    testing::TempDir dir;
    const int fd = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::deque<std::string> stable;  // elements never move, so pieces stay put
    std::string want;
    {
      FileSink sink(fd, bufferSize);
      for (int piece = 0; piece < 3000; ++piece) {
        std::string bytes(random() % 300, static_cast<char>('a' + piece % 26));
        want += bytes;
        if (random() % 2 == 0) {
          sink.write(bytes);
        } else {
          stable.push_back(std::move(bytes));
          sink.writeStable(stable.back());
        }
      }
      sink.flush();
      EXPECT_EQ(sink.error(), 0);
    }
    ::close(fd);
    EXPECT_EQ(testing::readFile(dir / "out"), want) << "buffer " << bufferSize;
  }
}

TEST(FileSink, RemembersTheFirstFailure) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  FileSink sink(fd, 16);
  sink.write("more than sixteen bytes of text");
  sink.writeStable("stable");
  sink.flush();
  EXPECT_EQ(sink.error(), ENOSPC);
  ::close(fd);
}

}  // namespace
}  // namespace refloom
