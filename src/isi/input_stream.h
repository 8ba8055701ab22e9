// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Forward-only reader over the bytes of an export, by lines and by characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "sys/page_buffer.h"

namespace refloom {

// Reads an export either from memory or from a file descriptor in large blocks.
// A carriage return right before a newline, or as the very last byte, is part
// of the line end and never reaches the caller, so CRLF and LF files read alike.
// Lookahead is by peeking, so only the current line ever has to stay buffered.
class InputStream {
 public:
  static constexpr int kEnd = -1;

  // Reads `bytes`, which must outlive the stream; nothing is copied.
  explicit InputStream(std::string_view bytes);
  // Reads `fd` (not owned) in blocks of `blockSize` bytes as they are needed.
  explicit InputStream(int fd, std::size_t blockSize = std::size_t{1} << 20);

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
    const auto length = static_cast<std::size_t>(static_cast<const char*>(newline) - (data_ + begin_));
    const std::string_view line = lineBefore(length);
    begin_ += length + 1;
    return line;
  }
  // Like readLine but keeps nothing, so a huge discarded line costs no memory.
  void skipLine() {
    const void* newline = findNewlineInWindow();
    if (newline == nullptr) return skipLineSlow();
    begin_ = static_cast<std::size_t>(static_cast<const char*>(newline) - data_) + 1;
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
  // The view lives until the next call on the stream.
  std::string_view peekLineAt(std::size_t from, std::size_t& next);

  // Where the next unread byte stands, counted from the start of the input.
  std::uint64_t offset() const { return discarded_ + begin_; }
  // Counts line ends from now on as the input goes by, so that lineNumberAt
  // works for input that has already left the window. Costs a pass over the
  // bytes, so only readers that report line numbers ask for it.
  void countLines() { countingLines_ = true; }
  // The number, from 1, of the line holding the byte at `offset`: one more
  // than the newlines before it. `offset` must not lie behind the current
  // line, nor behind an offset asked for earlier; needs countLines().
  std::uint64_t lineNumberAt(std::uint64_t offset);

  // The end-of-input condition: set by a read that found no further byte.
  bool atEnd() const { return atEnd_; }
  // errno of a failed read (0 if none); a failed read also counts as end of input.
  int readError() const { return readError_; }

 private:
  // Makes at least `count` unread bytes available unless input runs out first;
  // returns the number available.
  std::size_t fill(std::size_t count);
  int getCharSlow();
  int peekCharSlow();
  // Reads one more block behind the unread bytes; false at end of input.
  bool readBlock();
  // Index of the next '\n' at or after begin_ + `from`, reading on as needed;
  // npos when input ends first.
  std::size_t findNewline(std::size_t from);
  const void* findNewlineInWindow() const {
    return begin_ < end_ ? std::memchr(data_ + begin_, '\n', end_ - begin_) : nullptr;
  }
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

  const char* data_ = nullptr;  // window of the input: [begin_, end_) unread
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  PageBuffer buffer_;  // owns the window when reading from a descriptor
  int fd_ = -1;
  std::size_t blockSize_ = 0;
  bool sourceDone_ = true;
  bool atEnd_ = false;
  int readError_ = 0;
  std::uint64_t discarded_ = 0;  // bytes dropped from the front of the window
  bool countingLines_ = false;
  std::uint64_t countedTo_ = 0;  // newlines before this offset are in newlinesSeen_
  std::uint64_t newlinesSeen_ = 0;
};

}  // namespace refloom
