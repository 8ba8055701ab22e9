// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The vector code that finds and counts newlines against the plain code, and
// the stream and the conversion reading alike with either.
#include "sys/newline_scan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "isi/input_stream.h"
#include "test_support.h"

namespace refloom {
namespace {

using newline_scan::Kind;

// Every kind the processor runs; the plain one first, as the reference.
std::vector<Kind> kindsRun() {
  std::vector<Kind> kinds;
  for (Kind kind : {Kind::kPlain, Kind::kSse2, Kind::kAvx2}) {
    if (newline_scan::runs(kind)) kinds.push_back(kind);
  }
  return kinds;
}

// Uses one kind of code for as long as it lives, then the one before.
class ScanKind {
 public:
  explicit ScanKind(Kind kind) : before_(newline_scan::chosen()) {
    EXPECT_TRUE(newline_scan::choose(kind));
  }
  ~ScanKind() { newline_scan::choose(before_); }
  ScanKind(const ScanKind&) = delete;
  ScanKind& operator=(const ScanKind&) = delete;

 private:
  Kind before_;
};

std::vector<std::uint64_t> masksOf(const char* at) {
  std::vector<std::uint64_t> masks(newline_scan::kMasksPerCall);
  newline_scan::markNewlines(at, masks.data());
  return masks;
}

// The masks by definition: a bit for each newline byte, none for any other.
std::vector<std::uint64_t> masksWanted(const char* at) {
  std::vector<std::uint64_t> masks(newline_scan::kMasksPerCall);
  for (std::size_t i = 0; i < newline_scan::kBytesPerCall; ++i) {
    if (at[i] == '\n') masks[i / newline_scan::kMaskBytes] |= std::uint64_t{1} << (i % 64);
  }
  return masks;
}

TEST(NewlineScan, TheBestKindIsChosenAndThePlainOneAlwaysRuns) {
  EXPECT_TRUE(newline_scan::runs(Kind::kPlain));
  EXPECT_TRUE(newline_scan::runs(newline_scan::chosen()));
  if (newline_scan::runs(Kind::kAvx2)) {
    EXPECT_EQ(newline_scan::chosen(), Kind::kAvx2);
  }
}

// Every byte value at every place of the bytes one call marks, among
// newlines and among other bytes, with a start at every place in a mask's
// width from an aligned address: only the newline sets a bit, and only its.
TEST(NewlineScan, MarksEveryByteAtEveryOffsetLikeThePlainCode) {
  for (const Kind kind : kindsRun()) {
    ScanKind use(kind);
    alignas(64) char buffer[newline_scan::kBytesPerCall + 64];
    for (const char filler : {'x', '\n'}) {
      std::fill(std::begin(buffer), std::end(buffer), filler);
      const std::vector<std::uint64_t> around = masksWanted(buffer);
      for (int value = 0; value < 256; ++value) {
        for (std::size_t at = 0; at < newline_scan::kBytesPerCall; ++at) {
          buffer[at] = static_cast<char>(value);
          std::vector<std::uint64_t> want = around;
          const std::uint64_t bit = std::uint64_t{1} << (at % 64);
          want[at / 64] = value == '\n' ? want[at / 64] | bit : want[at / 64] & ~bit;
          ASSERT_EQ(masksOf(buffer), want)
              << "kind " << int(kind) << " byte " << value << " at " << at;
          buffer[at] = filler;
        }
      }
    }
    std::mt19937 random(11);
    const std::string alphabet("\n\r\0 PT\xff\x8a\x0a", 9);
    for (std::size_t start = 0; start < 64; ++start) {
      for (char& byte : buffer) byte = alphabet[random() % alphabet.size()];
      ASSERT_EQ(masksOf(buffer + start % 64), masksWanted(buffer + start % 64))
          << "kind " << int(kind) << " start " << start;
    }
  }
}

// Counts over every length up to a few masks and from every start in a
// mask's width, the tail shorter than a mask included.
TEST(NewlineScan, CountsLikeThePlainCodeAtEveryLengthAndStart) {
  std::mt19937 random(5);
  std::string bytes(400, 'x');
  for (char& byte : bytes) byte = "\n\r\0a\n"[random() % 5];
  for (const Kind kind : kindsRun()) {
    ScanKind use(kind);
    for (std::size_t start = 0; start < 64; ++start) {
      for (std::size_t end = start; end <= bytes.size(); ++end) {
        const auto want = static_cast<std::uint64_t>(
            std::count(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                       bytes.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
        ASSERT_EQ(newline_scan::countNewlines(bytes.data() + start, bytes.data() + end), want)
            << "kind " << int(kind) << " [" << start << ", " << end << ")";
      }
    }
  }
}

// Lines and their numbers as the stream gives them, walked by reads, skips
// of continuation runs, peeks and characters in turn.
std::string walk(InputStream& in) {
  std::string seen;
  for (int step = 0; !in.atEnd(); ++step) {
    seen += std::to_string(in.lineNumberAt(in.offset()));
    switch (step % 5) {
      case 0:
        seen += "L[" + std::string(in.readLine()) + "]";
        break;
      case 1:
        in.skipLinesWhileLed(' ');
        seen += "S";
        break;
      case 2:
        seen += "K[" + std::string(in.peekLine()) + "]";
        in.skipLine();
        break;
      case 3:
        seen += "C" + std::to_string(in.getChar());
        break;
      default:
        in.skipLine();
        seen += "s";
        break;
    }
    seen += in.atEnd() ? "$" : ",";
  }
  return seen;
}

// Lines of every length around the masks' widths, so that line ends, CR LF
// pairs, NUL bytes and continuation runs fall at every place of a block and
// across the edge of the bytes one call marks; the last line with and
// without a line end. Every kind, from memory and from a descriptor, reads
// what the plain code reads, and the plain code reads what a plain split
// of the bytes gives.
TEST(NewlineScan, StreamsReadAlikeWithEveryKindOfCode) {
  std::mt19937 random(9);
  std::vector<std::string> inputs;
  for (std::size_t length = 0; length <= newline_scan::kBytesPerCall + 70; ++length) {
    std::string bytes(length, 'x');
    bytes += length % 3 == 0 ? "\r\n" : "\n";
    bytes += length % 2 ? std::string(" cont\n", 6) + std::string(1, '\0') + "\n" : "AB";
    inputs.push_back(bytes);
  }
  // Runs of continuation lines, of every length up to two masks' bytes,
  // their ends at every place.
  for (std::size_t shift = 0; shift <= newline_scan::kBytesPerCall; shift += 3) {
    std::string bytes = std::string(shift, 'x') + "\n";
    for (int run = 0; run < 12; ++run) {
      bytes += "CR a\n";
      for (std::size_t line = random() % 30; line > 0; --line) {
        bytes += std::string(1 + random() % 3, ' ') +
                 std::string(random() % 70, random() % 2 ? 'r' : ' ');
        bytes += random() % 4 ? "\n" : "\r\n";
      }
      bytes += random() % 3 ? "NR 3\n" : "\n";
    }
    inputs.push_back(bytes);
  }
  for (int round = 0; round < 60; ++round) {
    std::string bytes;
    const std::size_t length = random() % 3000;
    const std::string alphabet("PT xx\n\r\0AU  ", 12);
    for (std::size_t i = 0; i < length; ++i) bytes.push_back(alphabet[random() % alphabet.size()]);
    inputs.push_back(bytes);
  }
  testing::TempDir dir;
  for (const std::string& bytes : inputs) {
    testing::writeFile(dir / "in", bytes);
    std::string want;
    {
      ScanKind use(Kind::kPlain);
      InputStream memory(bytes);
      want = walk(memory);
    }
    for (const Kind kind : kindsRun()) {
      ScanKind use(kind);
      InputStream memory(bytes);
      ASSERT_EQ(walk(memory), want) << "kind " << int(kind) << " input of " << bytes.size();
      for (std::size_t block : {std::size_t{7}, std::size_t{600}, std::size_t{1} << 20}) {
        const int fd = ::open((dir / "in").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        InputStream file(fd, block);
        EXPECT_EQ(walk(file), want) << "kind " << int(kind) << " block " << block;
        ::close(fd);
      }
    }
  }
}

TEST(NewlineScan, ThePlainCodeReadsLinesAsASplitOfTheBytesGivesThem) {
  ScanKind use(Kind::kPlain);
  std::mt19937 random(13);
  for (int round = 0; round < 100; ++round) {
    std::string bytes;
    const std::size_t length = random() % 2000;
    for (std::size_t i = 0; i < length; ++i) bytes.push_back("ab\n\0"[random() % 4]);
    std::vector<std::string> want;
    std::size_t from = 0;
    for (std::size_t at; (at = bytes.find('\n', from)) != std::string::npos; from = at + 1) {
      want.push_back(bytes.substr(from, at - from));
    }
    want.push_back(bytes.substr(from));
    InputStream in(bytes);
    std::vector<std::string> seen;
    while (!in.atEnd()) seen.emplace_back(in.readLine());
    EXPECT_EQ(seen, want);
  }
}

// A record shifted by every offset in the bytes one call marks, so that its
// tags fall split across every block edge: every kind converts it to the
// same entry, with the same warnings at the same lines.
TEST(NewlineScan, RecordsConvertAlikeAtEveryOffsetWithEveryKind) {
  const std::string record =
      "PT J\nAU Smith, J\n   Jones, K\nTI A title wrapped\n   over two lines\n"
      "SO JOURNAL OF TESTS\nCR ref one\n   ref two\n   ref three\nPY 2020\n"
      "VL 3\nBP 1\nEP 9\nID one\nID two\nUT WOS:000000000000001\nER\n\n";
  for (std::size_t shift = 0; shift <= newline_scan::kBytesPerCall; ++shift) {
    const std::string input =
        testing::exportOf("stray " + std::string(shift, 'z') + "\n" + record + record);
    testing::Conversion want;
    {
      ScanKind use(Kind::kPlain);
      want = testing::convertWithWarnings(input);
    }
    ASSERT_NE(want.entries.find("Smith"), std::string::npos);
    for (const Kind kind : kindsRun()) {
      ScanKind use(kind);
      const testing::Conversion seen = testing::convertWithWarnings(input);
      ASSERT_EQ(seen.entries, want.entries) << "kind " << int(kind) << " shift " << shift;
      ASSERT_EQ(seen.warnings, want.warnings) << "kind " << int(kind) << " shift " << shift;
      ASSERT_EQ(seen.console, want.console) << "kind " << int(kind) << " shift " << shift;
    }
  }
}

}  // namespace
}  // namespace refloom
