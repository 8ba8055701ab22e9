// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "isi/input_stream.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "sys/platform.h"

namespace refloom {

// Serves an export from a sliding window, [begin_, end_) of data_, which is either the caller's
// whole text or a buffer refilled from a descriptor. The inline fast paths fall back on the slow
// methods here, and these reach readBlock, directly or through fill and findNewline, when the
// window runs short. A refill moves the unread bytes, so positions are kept relative to begin_ or
// as input offsets, which stay the same because discarded_ is adjusted with begin_. Too long a
// line or record goes through endFor, which records the overrun and drops what is unread.
InputStream::InputStream(std::string_view bytes, std::size_t longestLine)
    : bytes_(bytes),
      data_(bytes.data()),
      begin_(0),
      end_(bytes.size()),
      longestLine_(longestLine) {}

// Bytes in memory can be read again at will; a descriptor only when it is a regular file, as a
// pipe has neither a size nor offsets to read from.
std::optional<std::uint64_t> InputStream::sizeToReadAgain() const {
  if (fd_ < 0) return bytes_.size();
  platform::FileIdentity identity;
  if (platform::identityOf(fd_, identity) != 0 || !identity.regular || identity.size < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(identity.size);
}

// The new stream borrows the same descriptor or bytes, so these must outlive it too.
std::unique_ptr<InputStream> InputStream::readingFrom(std::uint64_t start,
                                                      std::size_t blockSize) const {
  if (fd_ >= 0) {
    return std::make_unique<InputStream>(fd_, FromOffset{start},
                                         blockSize == 0 ? blockSize_ : blockSize, longestLine_);
  }
  auto stream = std::make_unique<InputStream>(bytes_, longestLine_);
  stream->restartAt(start);
  return stream;
}

void InputStream::restartAt(std::uint64_t start) {
  atEnd_ = false;
  readError_ = 0;
  overrun_ = {};
  newlinesSeen_ = 0;
  // Masks are matched by offset alone, so old ones could point findNewlineInWindow at bytes the
  // emptied window has not read yet.
  maskAt_ = ~std::uint64_t{0};
  if (fd_ < 0) {
    // The whole input stays in the window; only where reading begins moves.
    begin_ = static_cast<std::size_t>(std::min<std::uint64_t>(start, bytes_.size()));
    end_ = bytes_.size();
    countedTo_ = begin_;
    return;
  }
  begin_ = 0;
  end_ = 0;
  discarded_ = start;
  countedTo_ = start;
  readAt_ = start;
  sourceDone_ = false;
}

// A block size of 0 becomes 1, since a read with no room returns 0 and would pass for the end of
// the input.
InputStream::InputStream(int fd, std::size_t blockSize, std::size_t longestLine)
    : fd_(fd),
      blockSize_(blockSize == 0 ? 1 : blockSize),
      sourceDone_(false),
      longestLine_(longestLine) {
  data_ = buffer_.data();
}

InputStream::InputStream(int fd, FromOffset from, std::size_t blockSize, std::size_t longestLine)
    : InputStream(fd, blockSize, longestLine) {
  readsByOffset_ = true;
  // Needs fd_ already set by the delegated constructor: restartAt takes a negative fd_ for input
  // in memory.
  restartAt(from.start);
}

void InputStream::endAs(const InputStream& part, std::uint64_t linesBefore) {
  readError_ = part.readError_;
  overrun_ = part.overrun_;
  if (overran()) overrun_.line += linesBefore;
  atEnd_ = true;
  sourceDone_ = true;
}

bool InputStream::readBlock() {
  if (sourceDone_) return false;
  // Keep only the unread bytes; everything before them has been consumed.
  // They go right before a page boundary, so the read lands on one.
  const std::size_t unread = end_ - begin_;
  // With 4096-byte pages, 100 unread bytes get a lead of 3996: they fill 3996 to 4095 and the read
  // lands at 4096.
  const std::size_t lead = roundUpToPage(unread) - unread;
  // Must come before discarded_ changes and the bytes move, as the consumed newlines can't be
  // counted afterwards.
  countNewlinesUpTo(offset());
  // Keeps offset() unchanged once begin_ becomes lead. Near the start of the input this may wrap
  // below zero, which is harmless: unsigned addition of begin_ wraps it back, so -3996 + 3996 is
  // offset 0 again.
  discarded_ = discarded_ + begin_ - lead;
  if (const std::size_t needed = lead + unread + blockSize_; buffer_.size() < needed) {
    // Doubled, but never past what the longest line needs, and straight to
    // that once a doubling would come near it: no line makes the window
    // hold more, nor the last growth copy a window nearly as large.
    const std::size_t most = roundUpToPage(longestLine_ + 2) + blockSize_ + kPageSize;
    const std::size_t doubled = buffer_.size() * 2;
    const std::size_t grown = doubled > most / 2 ? most : doubled;
    // `needed` wins on the first call, when the buffer is empty and its double is still 0.
    buffer_.grow(std::max(grown, needed), begin_, unread, lead);
  } else if (begin_ != lead) {
    std::memmove(buffer_.data() + lead, buffer_.data() + begin_, unread);
  }
  begin_ = lead;
  end_ = lead + unread;
  data_ = buffer_.data();
  if (readsByOffset_) return readBlockAtOffset();
  for (;;) {
    // Fewer bytes than asked for are a success too; fill and findNewline call again until they
    // have enough.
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

bool InputStream::readBlockAtOffset() {
  std::size_t got = 0;
  const int error = platform::readAt(fd_, buffer_.data() + end_, buffer_.size() - end_,
                                     static_cast<std::int64_t>(readAt_), got);
  if (error == 0 && got > 0) {
    end_ += got;
    readAt_ += got;
    return true;
  }
  // The error is 0 at a plain end of file, so readError_ tells a failure from an ordinary end.
  readError_ = error;
  sourceDone_ = true;
  return false;
}

const void* InputStream::findNewlineBeyondMasks() {
  std::uint64_t from = discarded_ + begin_;
  // The caller has already walked these masks from begin_ on and found nothing, so the search goes
  // on right behind them.
  if (from >= maskAt_ && from - maskAt_ < newline_scan::kBytesPerCall) {
    from = maskAt_ + newline_scan::kBytesPerCall;
  }
  for (;;) {
    const std::size_t index = from - discarded_;
    if (index >= end_) return nullptr;
    // markNewlines takes a full kBytesPerCall bytes, so a shorter rest is searched without masks,
    // and masks never cover bytes beyond the window.
    if (end_ - index < newline_scan::kBytesPerCall)
      return std::memchr(data_ + index, '\n', end_ - index);
    newline_scan::markNewlines(data_ + index, masks_.data());
    maskAt_ = from;
    for (std::size_t m = 0; m < newline_scan::kMasksPerCall; ++m) {
      if (masks_[m] != 0) {
        return data_ + index + m * newline_scan::kMaskBytes +
               static_cast<std::size_t>(std::countr_zero(masks_[m]));
      }
    }
    from += newline_scan::kBytesPerCall;
  }
}

std::size_t InputStream::fill(std::size_t count) {
  while (end_ - begin_ < count && readBlock()) {
  }
  return end_ - begin_;
}

std::size_t InputStream::findNewline(std::size_t lineStart, std::size_t longest) {
  for (std::size_t from = lineStart;;) {
    const std::size_t available = end_ - begin_;
    if (from < available) {
      const void* hit = std::memchr(data_ + begin_ + from, '\n', available - from);
      if (hit != nullptr) {
        const auto newline =
            static_cast<std::size_t>(static_cast<const char*>(hit) - (data_ + begin_));
        // The carriage return of a line end is not charged to the line: with `longest` 5,
        // "abcde\r\n" has its newline at 6 and passes, while "abcdef\n" is too long.
        const bool afterReturn = newline > lineStart && data_[begin_ + newline - 1] == '\r';
        return newline - lineStart - afterReturn > longest ? kTooLong : newline;
      }
    }
    // Bytes already searched are not searched again; the index counts from begin_, so it holds
    // after readBlock moves the window.
    from = available;
    // Room for a carriage return before the newline still to come.
    if (available - lineStart > longest + 1) return kTooLong;
    if (!readBlock()) {
      const bool endsInReturn = available > lineStart && data_[end_ - 1] == '\r';
      return available - lineStart - endsInReturn > longest ? kTooLong : std::string_view::npos;
    }
  }
}

void InputStream::endFor(const Overrun& overrun) {
  overrun_ = overrun;
  atEnd_ = true;
  sourceDone_ = true;
  begin_ = end_;
}

void InputStream::endAtLongLine(std::uint64_t lineOffset) {
  // The line number is worked out before endFor moves begin_ to the end.
  endFor({Overrun::What::kLine, lineNumberAt(lineOffset), longestLine_});
}

void InputStream::endAtLongRecord(std::uint64_t firstLine, std::size_t limit) {
  endFor({Overrun::What::kRecord, firstLine, limit});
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
  // Through unsigned char, so that a byte 0xFF gives 255 and not -1, which is kEnd.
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
  // skipLineSlow may ask about a line start that has left the window. Counting has then gone past
  // it, but only over bytes of that same line, which hold no newline, so the count still fits.
  if (offset <= countedTo_) return;
  newlinesSeen_ +=
      newline_scan::countNewlines(data_ + (countedTo_ - discarded_), data_ + (offset - discarded_));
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
  // The first test also keeps longestLine_ - from below from wrapping around.
  if (from > longestLine_ || fill(from) < from) return {};
  // The current line may be as long as any; one further on only as long as
  // keeps the look within the longest line's reach.
  const std::size_t newline = findNewline(from, from == 0 ? longestLine_ : longestLine_ - from);
  if (newline == kTooLong) {
    if (from == 0) endAtLongLine(offset());
    return {};
  }
  if (newline != std::string_view::npos) next = newline + 1;
  const std::size_t lineEnd = newline != std::string_view::npos ? newline : end_ - begin_;
  return withoutTrailingCarriageReturn({data_ + begin_ + from, lineEnd - from});
}

std::string_view InputStream::readLineSlow() {
  const std::size_t newline = findNewline(0);
  if (newline == kTooLong) {
    endAtLongLine(offset());
    return {};
  }
  if (newline == std::string_view::npos) {
    const std::string_view rest{data_ + begin_, end_ - begin_};
    begin_ = end_;
    // The end condition is set even when `rest` holds text, so a caller must look at the last line
    // before it stops. After a final newline it is set only by the next read, which returns an
    // empty line.
    atEnd_ = true;
    return withoutTrailingCarriageReturn(rest);
  }
  const std::string_view line = lineBefore(newline);
  begin_ += newline + 1;
  return line;
}

void InputStream::skipLineSlow() {
  // Kept as an offset, since the start of the line may be dropped from the window while the rest
  // is skipped.
  const std::uint64_t lineStart = offset();
  // The line's bytes so far, a carriage return last not counted.
  const auto lengthTo = [&](std::size_t at) {
    return discarded_ + at - lineStart - (at > begin_ && data_[at - 1] == '\r');
  };
  for (;;) {
    if (const void* hit = findNewlineInWindow(); hit != nullptr) {
      const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - data_);
      if (lengthTo(at) > longestLine_) return endAtLongLine(lineStart);
      begin_ = at + 1;
      return;
    }
    if (lengthTo(end_) > longestLine_) return endAtLongLine(lineStart);
    // The last byte stays, so that a carriage return before the newline is
    // seen as one.
    if (end_ > begin_) begin_ = end_ - 1;
    if (!readBlock()) {
      begin_ = end_;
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
  std::size_t newline = findNewline(0);
  if (newline == kTooLong) {
    endAtLongLine(offset());
    // endAtLongLine has emptied the unread window, so the branch for input without a newline
    // returns an empty line.
    newline = std::string_view::npos;
  }
  if (endsWithNewline != nullptr) *endsWithNewline = newline != std::string_view::npos;
  if (newline == std::string_view::npos) {
    return withoutTrailingCarriageReturn({data_ + begin_, end_ - begin_});
  }
  return lineBefore(newline);
}

}  // namespace refloom
