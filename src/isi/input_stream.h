// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Forward-only reader over the bytes of an export, by lines and by characters.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sys/newline_scan.h"
#include "sys/page_buffer.h"

namespace refloom {

// The longest line read, line end not counted, and the longest record: a
// longer one ends the input (see overrun()), so that no input makes a line
// or a record cost more memory than this. Real exports stay far below it.
inline constexpr std::size_t kLongestLine = std::size_t{256} << 20;

// Reads an export either from memory or from a file descriptor in large blocks.
// A carriage return right before a newline, or as the very last byte, is part
// of the line end and never reaches the caller, so CRLF and LF files read alike.
// Lookahead is by peeking, so only the current line ever has to stay buffered.
// A line longer than `longestLine` ends the input where it begins, wherever
// it is read, skipped or peeked at: the window never holds much more.
class InputStream {
 public:
  static constexpr int kEnd = -1;

  // Why the input ended before its last byte, when it did so.
  struct Overrun {
    enum class What : std::uint8_t { kNone, kLine, kRecord };
    What what = What::kNone;
    std::uint64_t line = 0;  // the number of the line, or of the record's first line
    std::size_t limit = 0;   // the longest line or record read, in bytes
  };

  // Reads `bytes`, which must outlive the stream; nothing is copied.
  explicit InputStream(std::string_view bytes, std::size_t longestLine = kLongestLine);
  // Reads `fd` (not owned) in blocks of `blockSize` bytes as they are needed.
  explicit InputStream(int fd, std::size_t blockSize = std::size_t{1} << 20,
                       std::size_t longestLine = kLongestLine);
  // Reads the file `fd` from byte `start` on, by offset, leaving the
  // descriptor's own position alone, so that several streams can read one
  // file at once. Offsets count from the file's start; line numbers from
  // `start`, as if the file began there.
  struct FromOffset {
    std::uint64_t start;
  };
  InputStream(int fd, FromOffset from, std::size_t blockSize = std::size_t{1} << 20,
              std::size_t longestLine = kLongestLine);

  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  // Next character, with a CRLF pair given as '\n'; kEnd (and the end
  // condition set) when no byte is left.
  int getChar() {
    if (end_ - begin_ >= 2 && data_[begin_] != '\r') {
      return static_cast<unsigned char>(data_[begin_++]);
    }
    return getCharSlow();
  }
  // Next character without consuming it; never sets the end condition.
  int peekChar() {
    if (end_ - begin_ >= 2 && data_[begin_] != '\r') {
      return static_cast<unsigned char>(data_[begin_]);
    }
    return peekCharSlow();
  }
  // True when the unread input begins with `prefix`; consumes nothing.
  bool startsWith(std::string_view prefix) {
    if (end_ - begin_ < prefix.size() && fill(prefix.size()) < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (data_[begin_ + i] != prefix[i]) return false;
    }
    return true;
  }

  // The rest of the current line without its line end; consumes the line end.
  // Sets the end condition when input ran out before a newline. The view lives
  // until the next call on the stream.
  std::string_view readLine() {
    const void* newline = findNewlineInWindow();
    if (newline == nullptr) return readLineSlow();
    const auto length =
        static_cast<std::size_t>(static_cast<const char*>(newline) - (data_ + begin_));
    if (length > longestLine_) [[unlikely]]
      return readLineSlow();
    const std::string_view line = lineBefore(length);
    begin_ += length + 1;
    return line;
  }
  // Like readLine but keeps nothing, so a huge discarded line costs no memory.
  void skipLine() {
    const void* newline = findNewlineInWindow();
    if (newline == nullptr) return skipLineSlow();
    const auto at = static_cast<std::size_t>(static_cast<const char*>(newline) - data_);
    if (at - begin_ > longestLine_) [[unlikely]]
      return skipLineSlow();
    begin_ = at + 1;
  }
  // Skips the current line and every following line that begins with `lead`.
  void skipLinesWhileLed(char lead);
  // The rest of the current line, as readLine would give it, but unconsumed;
  // `endsWithNewline` tells whether a newline (rather than end of input) ends it.
  std::string_view peekLine(bool* endsWithNewline = nullptr);
  // Drops `prefix` when the unread input begins with it.
  void skipPrefix(std::string_view prefix);
  // Up to `count` unread bytes, fewer only where input ends; consumes nothing.
  std::string_view peekBytes(std::size_t count);
  // The line that begins `from` bytes into the unread input, as readLine
  // would give it, but unconsumed; `next` becomes where the line after it
  // begins, or npos when input ends first (also when it ends before `from`).
  // The view lives until the next call on the stream. The current line
  // (`from` 0) too long ends the input; a later one that runs past the
  // longest line from the current one gives an empty line and npos.
  std::string_view peekLineAt(std::size_t from, std::size_t& next);

  // Where the next unread byte stands, counted from the start of the input.
  std::uint64_t offset() const { return discarded_ + begin_; }
  // The number, from 1, of the line holding the byte at `offset`: one more
  // than the newlines before it. `offset` must not lie behind the current
  // line, nor behind an offset asked for earlier. Every stream counts line
  // ends as the input goes by, from its start, since any may have to name
  // a line that is too long.
  std::uint64_t lineNumberAt(std::uint64_t offset);

  // The end-of-input condition: set by a read that found no further byte.
  bool atEnd() const { return atEnd_; }
  // errno of a failed read (0 if none); a failed read also counts as end of input.
  int readError() const { return readError_; }
  // The line or record that ended the input, when one did.
  const Overrun& overrun() const { return overrun_; }
  bool overran() const { return overrun_.what != Overrun::What::kNone; }
  // Ends the input at a record that began on line `firstLine` and is longer
  // than `limit` bytes, as its reader found.
  void endAtLongRecord(std::uint64_t firstLine, std::size_t limit);
  // Ends the input as `part`, a stream of a part of the same input that
  // began after `linesBefore` lines, ended: with its read error or overrun.
  void endAs(const InputStream& part, std::uint64_t linesBefore);
  std::size_t longestLine() const { return longestLine_; }

  // The size of the input when another stream can read it from any offset
  // (it is in memory, or a regular file); none otherwise.
  std::optional<std::uint64_t> sizeToReadAgain() const;
  // A stream of the same input from `start` on, with offsets and line
  // numbers as InputStream(fd, FromOffset) gives them; for an input that
  // sizeToReadAgain() gives a size.
  // It reads in blocks of `blockSize` bytes, 0 for this stream's.
  std::unique_ptr<InputStream> readingFrom(std::uint64_t start, std::size_t blockSize = 0) const;
  // Reads a stream made by readingFrom from `start` on, as a new one would,
  // keeping its memory.
  void restartAt(std::uint64_t start);

 private:
  // Makes at least `count` unread bytes available unless input runs out first;
  // returns the number available.
  std::size_t fill(std::size_t count);
  int getCharSlow();
  int peekCharSlow();
  // Reads one more block behind the unread bytes; false at end of input.
  bool readBlock();
  // The read of readBlock for a stream that reads by offset.
  bool readBlockAtOffset();
  // Index of the '\n' that ends the line at begin_ + `lineStart`, reading on
  // as needed; npos when input ends first, kTooLong when the line is longer
  // than `longest` bytes (the window then holds little more than that).
  static constexpr std::size_t kTooLong = std::string_view::npos - 1;
  std::size_t findNewline(std::size_t lineStart, std::size_t longest);
  std::size_t findNewline(std::size_t lineStart) { return findNewline(lineStart, longestLine_); }
  // Ends the input at the line that begins at `lineOffset`, which is too long.
  void endAtLongLine(std::uint64_t lineOffset);
  // Ends the input where it stands, for `overrun`.
  void endFor(const Overrun& overrun);
  // The first newline at or after begin_ in the window, or nullptr. Lines
  // are found by walking the bits of the newline masks of the bytes ahead,
  // made a few blocks at a time, so a short line costs a bit scan.
  const void* findNewlineInWindow() {
    const std::uint64_t at = discarded_ + begin_;
    if (at >= maskAt_ && at - maskAt_ < newline_scan::kBytesPerCall) {
      const std::size_t into = at - maskAt_;
      std::size_t m = into / newline_scan::kMaskBytes;
      std::uint64_t bits = masks_[m] & (~std::uint64_t{0} << (into % newline_scan::kMaskBytes));
      for (;;) {
        if (bits != 0) {
          return data_ + (maskAt_ - discarded_) + m * newline_scan::kMaskBytes +
                 static_cast<std::size_t>(std::countr_zero(bits));
        }
        if (++m == newline_scan::kMasksPerCall) break;
        bits = masks_[m];
      }
    }
    return findNewlineBeyondMasks();
  }
  // findNewlineInWindow where the masks hold no newline ahead: makes the
  // masks of the bytes behind them, or searches a short rest plainly.
  const void* findNewlineBeyondMasks();
  // Counts the newlines up to `offset`, which must still be in the window.
  void countNewlinesUpTo(std::uint64_t offset);
  std::string_view readLineSlow();
  void skipLineSlow();
  static std::string_view withoutTrailingCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }
  // The unread text up to the newline at begin_ + `newlineOffset`, without a
  // carriage return before it.
  std::string_view lineBefore(std::size_t newlineOffset) const {
    return withoutTrailingCarriageReturn({data_ + begin_, newlineOffset});
  }

  std::string_view bytes_;      // the whole input, when it is in memory
  const char* data_ = nullptr;  // window of the input: [begin_, end_) unread
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  PageBuffer buffer_;  // owns the window when reading from a descriptor
  int fd_ = -1;
  std::uint64_t readAt_ = 0;  // the next offset to read, for reads by offset
  bool readsByOffset_ = false;
  std::size_t blockSize_ = 0;
  bool sourceDone_ = true;
  bool atEnd_ = false;
  int readError_ = 0;
  std::uint64_t discarded_ = 0;  // bytes dropped from the front of the window
  std::size_t longestLine_ = kLongestLine;
  Overrun overrun_;
  std::uint64_t countedTo_ = 0;  // newlines before this offset are in newlinesSeen_
  std::uint64_t newlinesSeen_ = 0;
  // The newline masks of the kBytesPerCall bytes from offset maskAt_ on
  // (none while it is the largest offset); they stay true when the window
  // moves, as they are placed by offset.
  std::uint64_t maskAt_ = ~std::uint64_t{0};
  std::array<std::uint64_t, newline_scan::kMasksPerCall> masks_{};
};

}  // namespace refloom
