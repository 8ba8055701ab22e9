// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "isi/input_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sys/platform.h"

namespace refloom {

InputStream::InputStream(std::string_view bytes)
    : data_(bytes.data()), begin_(0), end_(bytes.size()) {}

InputStream::InputStream(int fd, std::size_t blockSize)
    : fd_(fd), blockSize_(blockSize == 0 ? 1 : blockSize), sourceDone_(false) {
  data_ = buffer_.data();
}

bool InputStream::readBlock() {
  if (sourceDone_) return false;
  // Keep only the unread bytes; everything before them has been consumed.
  // They go right before a page boundary, so the read lands on one.
  const std::size_t unread = end_ - begin_;
  const std::size_t lead = roundUpToPage(unread) - unread;
  if (countingLines_) countNewlinesUpTo(offset());
  discarded_ = discarded_ + begin_ - lead;
  if (buffer_.size() < lead + unread + blockSize_) {
    buffer_.grow(std::max(buffer_.size() * 2, lead + unread + blockSize_), begin_, unread, lead);
  } else if (begin_ != lead) {
    std::memmove(buffer_.data() + lead, buffer_.data() + begin_, unread);
  }
  begin_ = lead;
  end_ = lead + unread;
  data_ = buffer_.data();
  for (;;) {
    const ssize_t got = platform::readSome(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) readError_ = errno;
    sourceDone_ = true;
    return false;
  }
}

std::size_t InputStream::fill(std::size_t count) {
  while (end_ - begin_ < count && readBlock()) {
  }
  return end_ - begin_;
}

std::size_t InputStream::findNewline(std::size_t from) {
  for (;;) {
    const std::size_t available = end_ - begin_;
    if (from < available) {
      const void* hit = std::memchr(data_ + begin_ + from, '\n', available - from);
      if (hit != nullptr) return static_cast<const char*>(hit) - (data_ + begin_);
    }
    from = available;
    if (!readBlock()) return std::string_view::npos;
  }
}

int InputStream::getCharSlow() {
  if (fill(1) == 0) {
    atEnd_ = true;
    return kEnd;
  }
  const char c = data_[begin_];
  if (c == '\r') {
    if (fill(2) < 2) {  // a final carriage return ends the last line
      begin_ += 1;
      atEnd_ = true;
      return kEnd;
    }
    if (data_[begin_ + 1] == '\n') {
      begin_ += 2;
      return '\n';
    }
  }
  begin_ += 1;
  return static_cast<unsigned char>(c);
}

int InputStream::peekCharSlow() {
  if (fill(1) == 0) return kEnd;
  const char c = data_[begin_];
  if (c == '\r') {
    if (fill(2) < 2) return kEnd;
    if (data_[begin_ + 1] == '\n') return '\n';
  }
  return static_cast<unsigned char>(c);
}

void InputStream::countNewlinesUpTo(std::uint64_t offset) {
  if (offset <= countedTo_) return;
  const char* at = data_ + (countedTo_ - discarded_);
  const char* end = data_ + (offset - discarded_);
  // Counted in blocks into a small counter that the compiler can keep in a
  // vector register; newlines are too dense for memchr to pay.
  constexpr std::ptrdiff_t kBlock = 255;
  while (at < end) {
    const std::ptrdiff_t block = std::min(kBlock, end - at);
    unsigned char newlines = 0;
    for (std::ptrdiff_t i = 0; i < block; ++i) newlines += at[i] == '\n';
    newlinesSeen_ += newlines;
    at += block;
  }
  countedTo_ = offset;
}

std::uint64_t InputStream::lineNumberAt(std::uint64_t offset) {
  countNewlinesUpTo(offset);
  return newlinesSeen_ + 1;
}

void InputStream::skipPrefix(std::string_view prefix) {
  if (startsWith(prefix)) begin_ += prefix.size();
}

std::string_view InputStream::peekBytes(std::size_t count) {
  const std::size_t available = fill(count);  // may move the window
  return {data_ + begin_, std::min(count, available)};
}

std::string_view InputStream::peekLineAt(std::size_t from, std::size_t& next) {
  next = std::string_view::npos;
  if (fill(from) < from) return {};
  const std::size_t newline = findNewline(from);
  if (newline != std::string_view::npos) next = newline + 1;
  const std::size_t lineEnd = newline != std::string_view::npos ? newline : end_ - begin_;
  return withoutTrailingCarriageReturn({data_ + begin_ + from, lineEnd - from});
}

std::string_view InputStream::readLineSlow() {
  const std::size_t newline = findNewline(0);
  if (newline == std::string_view::npos) {
    const std::string_view rest{data_ + begin_, end_ - begin_};
    begin_ = end_;
    atEnd_ = true;
    return withoutTrailingCarriageReturn(rest);
  }
  const std::string_view line = lineBefore(newline);
  begin_ += newline + 1;
  return line;
}

void InputStream::skipLineSlow() {
  for (;;) {
    if (const void* hit = findNewlineInWindow(); hit != nullptr) {
      begin_ = static_cast<const char*>(hit) - data_ + 1;
      return;
    }
    begin_ = end_;
    if (!readBlock()) {
      atEnd_ = true;
      return;
    }
  }
}

void InputStream::skipLinesWhileLed(char lead) {
  do {
    skipLine();
  } while (!atEnd_ && (begin_ < end_ || fill(1) > 0) && data_[begin_] == lead);
}

std::string_view InputStream::peekLine(bool* endsWithNewline) {
  const std::size_t newline = findNewline(0);
  if (endsWithNewline != nullptr) *endsWithNewline = newline != std::string_view::npos;
  if (newline == std::string_view::npos) {
    return withoutTrailingCarriageReturn({data_ + begin_, end_ - begin_});
  }
  return lineBefore(newline);
}

}  // namespace refloom
