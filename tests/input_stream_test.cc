// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "isi/input_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace refloom {
namespace {

// Reads the whole stream as an alternation of line and character reads, and
// records everything it sees, so two streams can be compared step by step.
std::string trace(InputStream& in) {
  std::string seen;
  for (int step = 0; !in.atEnd(); ++step) {
    switch (step % 4) {
      case 0:
        seen += "L[" + std::string(in.readLine()) + "]";
        break;
      case 1:
        seen += "P" + std::to_string(in.peekChar());
        seen += in.startsWith("PT") ? "+" : "-";
        break;
      case 2:
        seen += "C" + std::to_string(in.getChar());
        break;
      default:
        seen += "K[" + std::string(in.peekLine()) + "]";
        in.skipLine();
        break;
    }
    seen += in.atEnd() ? "$" : ",";
  }
  return seen;
}

TEST(InputStream, ReadsLinesWithoutTheirLineEnds) {
  InputStream in(std::string_view("PT J\nAU X\r\n\nlast"));
  EXPECT_EQ(in.readLine(), "PT J");
  EXPECT_EQ(in.readLine(), "AU X");
  EXPECT_EQ(in.readLine(), "");
  EXPECT_FALSE(in.atEnd());
  EXPECT_EQ(in.readLine(), "last");
  EXPECT_TRUE(in.atEnd());
}

TEST(InputStream, NewlineAsLastByteDoesNotEndInput) {
  InputStream in(std::string_view("EF\n"));
  EXPECT_EQ(in.readLine(), "EF");
  EXPECT_FALSE(in.atEnd());
  EXPECT_EQ(in.readLine(), "");
  EXPECT_TRUE(in.atEnd());
}

TEST(InputStream, CarriageReturnBelongsToTheLineEndOnly) {
  InputStream in(std::string_view("a\rb\r\n\r\nx\r\r\nEF\r"));
  EXPECT_EQ(in.readLine(), "a\rb");
  EXPECT_EQ(in.getChar(), '\n');
  EXPECT_EQ(in.readLine(), "x\r");
  EXPECT_EQ(in.readLine(), "EF");
  EXPECT_TRUE(in.atEnd());
}

TEST(InputStream, CharactersFoldCrlfAndEndAtAFinalCarriageReturn) {
  InputStream in(std::string_view("\r\r\n\r"));
  EXPECT_EQ(in.peekChar(), '\r');
  EXPECT_EQ(in.getChar(), '\r');
  EXPECT_EQ(in.peekChar(), '\n');
  EXPECT_EQ(in.getChar(), '\n');
  EXPECT_EQ(in.peekChar(), InputStream::kEnd);
  EXPECT_FALSE(in.atEnd());
  EXPECT_EQ(in.getChar(), InputStream::kEnd);
  EXPECT_TRUE(in.atEnd());
}

TEST(InputStream, PeeksConsumeNothing) {
  InputStream in(std::string_view("PT J\nER\n"));
  bool newline = false;
  EXPECT_TRUE(in.startsWith("PT"));
  EXPECT_EQ(in.peekLine(&newline), "PT J");
  EXPECT_TRUE(newline);
  EXPECT_EQ(in.readLine(), "PT J");
  EXPECT_FALSE(in.startsWith("PT"));
  in.skipPrefix("ER");
  EXPECT_EQ(in.readLine(), "");
  EXPECT_EQ(in.peekLine(&newline), "");
  EXPECT_FALSE(newline);
}

TEST(InputStream, KeepsEveryByteIncludingNul) {
  const std::string bytes("A\0B\xFF\x80\n", 6);
  InputStream in(bytes);
  EXPECT_EQ(in.readLine(), std::string_view("A\0B\xFF\x80", 5));
}

// The same bytes read from a descriptor in tiny blocks must give exactly what
// the in-memory stream gives, however the block boundaries fall.
TEST(InputStream, DescriptorReadsMatchMemoryReadsAtEveryBlockSize) {
  std::mt19937 random(7);
  const std::string alphabet("PTER J\n\n\r \0x", 12);
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i) bytes.push_back(alphabet[random() % alphabet.size()]);
    InputStream memory(bytes);
    const std::string want = trace(memory);
    for (std::size_t block : {1, 2, 3, 5, 64}) {
      testing::TempDir dir;
      testing::writeFile(dir / "in", bytes);
      const int fd = ::open((dir / "in").c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      InputStream file(fd, block);
      EXPECT_EQ(trace(file), want) << "block " << block << " input '" << bytes << "'";
      EXPECT_EQ(file.readError(), 0);
      ::close(fd);
    }
  }
}

// Line numbers asked for at each line start, as the reader asks for them,
// are the same from memory and from a descriptor read in tiny blocks, whose
// earlier bytes have long left the window.
TEST(InputStream, LineNumbersHoldBeyondTheWindow) {
  std::mt19937 random(3);
  std::string bytes;
  std::vector<std::uint64_t> want;
  for (int line = 1; line <= 2000; ++line) {
    want.push_back(line);
    bytes += std::string(random() % 40, 'x') + (random() % 2 ? "\r\n" : "\n");
  }
  for (std::size_t block :
       {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{1} << 20}) {
    testing::TempDir dir;
    testing::writeFile(dir / "in", bytes);
    const int fd = ::open((dir / "in").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    InputStream file(fd, block);
    std::vector<std::uint64_t> seen;
    // Every third line is asked about, so counting must bridge the others.
    for (int line = 1; !file.atEnd(); ++line) {
      const std::uint64_t start = file.offset();
      file.readLine();
      if (!file.atEnd()) seen.push_back(line % 3 == 0 ? file.lineNumberAt(start) : line);
    }
    EXPECT_EQ(seen, want) << "block " << block;
    ::close(fd);
  }
}

// The ways the reader goes through lines: read, skipped, peeked at then
// skipped, read and skipped in turn. Each returns the lines it read.
using LineWalk = std::vector<std::string> (*)(InputStream&);
const LineWalk kLineWalks[] = {
    [](InputStream& in) {
      std::vector<std::string> lines;
      while (!in.atEnd()) lines.emplace_back(in.readLine());
      return lines;
    },
    [](InputStream& in) {
      std::vector<std::string> lines;
      while (!in.atEnd()) in.skipLine();
      return lines;
    },
    [](InputStream& in) {
      std::vector<std::string> lines;
      while (!in.atEnd()) {
        lines.emplace_back(in.peekLine());
        in.skipLine();
      }
      return lines;
    },
    [](InputStream& in) {
      std::vector<std::string> lines;
      for (int turn = 0; !in.atEnd(); ++turn) {
        if (turn % 2 == 0) {
          lines.emplace_back(in.readLine());
        } else {
          in.skipLine();
        }
      }
      return lines;
    },
};

// A line longer than the longest line ends the input where it begins,
// however it is met, from memory and from a descriptor in blocks of every
// size, and the stream keeps its number; a line of exactly that length,
// before LF or CRLF or at the end, is read like any other.
TEST(InputStream, ALineLongerThanTheLongestEndsTheInput) {
  constexpr std::size_t kLongest = 10;
  const std::string fits(kLongest, 'x');
  const std::string over(kLongest + 1, 'y');
  struct Case {
    const char* name;
    std::string bytes;
    std::uint64_t longLine;  // 0: none
  };
  const Case cases[] = {
      {"fits before LF", "a\n" + fits + "\nb\n", 0},
      {"fits before CRLF", "a\r\n" + fits + "\r\nb\n", 0},
      {"fits at the end", "a\n" + fits, 0},
      {"fits before a last CR", "a\n" + fits + "\r", 0},
      {"over before LF", "a\n" + over + "\nb\n", 2},
      {"over before CRLF", "a\n" + over + "\r\nb\n", 2},
      {"over with a CR inside", "a\nb\n" + fits + "\rz\n", 3},
      {"over at the end", "a\nb\n" + over, 3},
      {"over and on", over + over + over + "\n", 1},
  };
  for (const Case& c : cases) {
    for (std::size_t walk = 0; walk < std::size(kLineWalks); ++walk) {
      InputStream unbounded(c.bytes);
      const std::vector<std::string> all = kLineWalks[walk](unbounded);
      const auto check = [&](InputStream& in, const std::string& how) {
        const std::vector<std::string> lines = kLineWalks[walk](in);
        EXPECT_TRUE(in.atEnd()) << how;
        EXPECT_EQ(in.overran(), c.longLine != 0) << how;
        EXPECT_EQ(in.overrun().line, c.longLine) << how;
        if (c.longLine == 0) {
          EXPECT_EQ(lines, all) << how;
          return;
        }
        EXPECT_EQ(in.overrun().limit, kLongest) << how;
        // Nothing of the long line or after it is given.
        for (const std::string& line : lines) EXPECT_LE(line.size(), kLongest) << how;
      };
      const std::string name = std::string(c.name) + ", walk " + std::to_string(walk);
      InputStream memory(c.bytes, kLongest);
      check(memory, name + " from memory");
      for (std::size_t block : {1, 2, 3, 64}) {
        testing::TempDir dir;
        testing::writeFile(dir / "in", c.bytes);
        const int fd = ::open((dir / "in").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        InputStream file(fd, block, kLongest);
        check(file, name + ", block " + std::to_string(block));
        ::close(fd);
      }
    }
  }
}

// A look at the current line ends the input when that line is too long; a
// look further on reaches no further than the longest line from the
// current one, and ends nothing.
TEST(InputStream, LooksAheadStayWithinTheLongestLine) {
  constexpr std::size_t kLongest = 10;
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t from;
    std::string line;  // as the look gives it
    bool more;         // whether a line follows it
    std::uint64_t longLine;
  };
  const Case cases[] = {
      {"current line", "PT J\nAU X\n", 0, "PT J", true, 0},
      {"a later line", "note\nPT J\n", 5, "PT J", true, 0},
      {"current line too long", std::string(11, 'z') + "\nPT J\n", 0, "", false, 1},
      {"current line too long at the end", std::string(11, 'z'), 0, "", false, 1},
      {"a later line beyond reach", "note\nnote\nPT J\n", 10, "", false, 0},
      {"a long later line", "n\n" + std::string(30, 'z') + "\nPT J\n", 2, "", false, 0},
      {"a later line within reach", "n\nzzzzzz\nPT J\n", 2, "zzzzzz", true, 0},
  };
  for (const Case& c : cases) {
    for (std::size_t block : {1, 3, 64}) {
      testing::TempDir dir;
      testing::writeFile(dir / "in", c.bytes);
      const int fd = ::open((dir / "in").c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      InputStream file(fd, block, kLongest);
      std::size_t next = 0;
      const std::string name = std::string(c.name) + ", block " + std::to_string(block);
      EXPECT_EQ(file.peekLineAt(c.from, next), c.line) << name;
      EXPECT_EQ(next != std::string_view::npos, c.more) << name;
      EXPECT_EQ(file.overrun().line, c.longLine) << name;
      EXPECT_EQ(file.atEnd(), c.longLine != 0) << name;
      ::close(fd);
    }
  }
}

TEST(InputStream, ReadErrorEndsInputAndIsKept) {
  testing::TempDir dir;
  const int fd = ::open(dir.path().c_str(), O_RDONLY);  // a directory cannot be read
  ASSERT_GE(fd, 0);
  InputStream in(fd);
  EXPECT_EQ(in.readLine(), "");
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(in.readError(), EISDIR);
  ::close(fd);
}

}  // namespace
}  // namespace refloom
