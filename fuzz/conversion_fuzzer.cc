// libFuzzer target: runs the whole conversion on arbitrary bytes, in memory,
// and aborts when one of the properties below fails for an input.
//
//  1. The conversion returns status 0 (an in-memory input cannot fail to read).
//  2. Converting the same bytes again gives the same console text and entries.
//  3. Reading the same bytes from a file descriptor, in small blocks, gives the
//     same console text and entries (the sliding input window changes nothing).
//  4. When the input holds no carriage return, the input with every LF turned
//     into CRLF gives byte-identical console text and entries.
//  5. Every entry arrives in two writes, the opening with its key and the rest;
//     it starts with "@article { " and ends with "}\n\n".
//  6. There are never more entries than lines that can start a journal record.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/conversion.h"
#include "reader/input_stream.h"
#include "record/output_sink.h"

namespace {

using refloom::InputStream;

constexpr std::string_view kOpening = "@article { ";
constexpr std::string_view kClosing = "}\n\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Keeps every write separately, so entry boundaries can be checked.
class WriteLog final : public refloom::OutputSink {
 public:
  void write(std::string_view bytes) override {
    writes_.emplace_back(bytes);
    text_.append(bytes);
  }
  const std::vector<std::string>& writes() const { return writes_; }
  const std::string& text() const { return text_; }

 private:
  std::vector<std::string> writes_;
  std::string text_;
};

struct Outcome {
  int status = 0;
  int readError = 0;
  std::string console;
  std::string entries;
  std::vector<std::string> entryWrites;
};

[[noreturn]] void violated(const char* property, std::size_t size) {
  std::fprintf(stderr, "refloom fuzz: property violated: %s (input of %zu bytes)\n", property,
               size);
  std::abort();
}

void require(bool holds, const char* property, std::size_t size) {
  if (!holds) violated(property, size);
}

Outcome run(InputStream& in) {
  refloom::StringSink console;
  WriteLog entries;
  Outcome outcome;
  outcome.status = refloom::convertExport(in, console, entries);
  outcome.readError = in.readError();
  outcome.console = console.text();
  outcome.entries = entries.text();
  outcome.entryWrites = entries.writes();
  return outcome;
}

Outcome convertInMemory(std::string_view bytes) {
  InputStream in(bytes);
  return run(in);
}

// A memory-backed file, reused across inputs.
int scratchFile() {
  static const int fd = ::memfd_create("refloom-fuzz-input", MFD_CLOEXEC);
  if (fd < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  return fd;
}

Outcome convertFromDescriptor(std::string_view bytes, std::size_t blockSize) {
  const int fd = scratchFile();
  if (::ftruncate(fd, 0) != 0) std::abort();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(done));
    if (put <= 0) std::abort();
    done += static_cast<std::size_t>(put);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
  InputStream in(fd, blockSize);
  return run(in);
}

bool sameOutput(const Outcome& a, const Outcome& b) {
  return a.status == b.status && a.console == b.console && a.entries == b.entries &&
         a.entryWrites == b.entryWrites;
}

std::string withCrlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// Lines on which a journal record can begin: a line (the text at the start of
// the input or after a newline) whose first two bytes are "PT" and whose
// fourth byte is 'J' (the reader takes the fourth byte as the record type,
// whatever the third). A byte-order mark at the very start is not part of the
// first line. Carriage returns do not matter: a line only begins after a
// newline, and the bytes looked at come before any line end.
std::size_t journalStartLines(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  std::size_t count = 0;
  std::size_t lineStart = 0;
  for (;;) {
    const std::string_view line = text.substr(lineStart, 4);
    if (line.size() == 4 && line[0] == 'P' && line[1] == 'T' && line[2] != '\n' &&
        line[3] == 'J') {
      ++count;
    }
    const std::size_t newline = text.find('\n', lineStart);
    if (newline == std::string_view::npos) return count;
    lineStart = newline + 1;
  }
}

void checkEntries(const Outcome& outcome, std::string_view input) {
  const std::vector<std::string>& writes = outcome.entryWrites;
  require(writes.size() % 2 == 0, "entries arrive in pairs of writes", input.size());
  for (std::size_t i = 0; i < writes.size(); i += 2) {
    const std::string_view opening = writes[i];
    const std::string_view rest = writes[i + 1];
    require(opening.starts_with(kOpening), "an entry starts with its opening", input.size());
    require(rest.ends_with(kClosing), "an entry ends with its closing brace and blank line",
            input.size());
  }
  require(writes.size() / 2 <= journalStartLines(input),
          "no more entries than lines that start a journal record", input.size());
}

std::size_t blockSizeFor(std::string_view bytes) {
  // Small blocks exercise the refills; large inputs get larger ones so that a
  // run stays fast.
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < bytes.size() && i < 64; ++i) {
    hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
  }
  const std::size_t small = 1 + hash % 61;
  const std::size_t floor = bytes.size() / 512;
  return small > floor ? small : floor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const Outcome first = convertInMemory(input);
  require(first.status == 0 && first.readError == 0, "an in-memory conversion succeeds", size);
  checkEntries(first, input);

  const Outcome again = convertInMemory(input);
  require(sameOutput(first, again), "the same input gives the same output", size);

  const Outcome fromFile = convertFromDescriptor(input, blockSizeFor(input));
  require(fromFile.readError == 0, "reading from a descriptor succeeds", size);
  require(sameOutput(first, fromFile), "a descriptor read in blocks gives the same output", size);

  if (input.find('\r') == std::string_view::npos) {
    const std::string crlf = withCrlf(input);
    const Outcome crlfOutcome = convertInMemory(crlf);
    require(crlfOutcome.status == 0, "a CRLF conversion succeeds", size);
    require(crlfOutcome.console == first.console, "CRLF line ends give the same console text",
            size);
    require(crlfOutcome.entries == first.entries, "CRLF line ends give the same entries", size);
  }
  return 0;
}
