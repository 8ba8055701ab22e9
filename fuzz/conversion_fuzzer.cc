// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// libFuzzer target: runs the whole conversion on arbitrary bytes, in memory,
// and aborts when one of the properties below fails for an input.
//
//  1. The conversion returns status 0 (an in-memory input cannot fail to read).
//  2. Converting the same bytes again gives the same console text and entries.
//  3. Converting file to file as the command does (input read from a descriptor
//     in small blocks, output through small buffered file sinks) gives the same
//     console text and entries: the sliding input window and the output
//     buffering change nothing.
//  4. When the input holds no carriage return, the input with every LF turned
//     into CRLF gives byte-identical console text and entries.
//  5. Every entry arrives in two writes, the opening with its key and the rest;
//     it starts with "@article { " and ends with "}\n\n", and its key holds
//     only printable ASCII other than `, { } ( ) " = % # ~ \ ^ '` and the space.
//  6. There are never more entries than lines that can start a journal record.
//  7. Warnings change neither the console text nor the entries, and each is
//     one line starting "refloom: warning: ".
//  8. Converting again into an output file that holds the first run's entries
//     gives keys that no entry of either run holds already (ignoring case),
//     the file's keys read wherever an '@' stands, values included.
//  9. fixKeys on a list of keys made from the input gives what the key rule,
//     written out directly, gives: one key per input byte (up to 128), from
//     a tiny alphabet whose pieces end in suffix letters, so keys collide,
//     renames cascade, and the list is longer than any look-ahead window.
// 10. With complete entries (--full), 1, 2, 4, 7 and 8 hold as well; every
//     entry opens with one of the five entry types and ends with "}\n\n",
//     its key holds only the bytes of 5, and there are never more entries
//     than lines that can start a record.
// 11. Read in parts (of 1 to 64 bytes, as the input's last byte says), one
//     after the other and side by side on three threads, the input gives
//     the same console text, entries and warnings.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bibtex/bib_reader.h"
#include "bibtex/entry_writer.h"
#include "bibtex/key_suffixes.h"
#include "convert/conversion.h"
#include "direct_key_rule.h"
#include "isi/input_stream.h"
#include "sys/output_sink.h"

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
  int writeError = 0;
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

Outcome run(InputStream& in, const refloom::RunSetting& setting = {}) {
  refloom::StringSink console;
  WriteLog entries;
  Outcome outcome;
  outcome.status = refloom::convertExport(in, console, entries, setting);
  outcome.readError = in.readError();
  outcome.console = console.text();
  outcome.entries = entries.text();
  outcome.entryWrites = entries.writes();
  return outcome;
}

Outcome convertInMemory(std::string_view bytes, const refloom::RunSetting& setting = {}) {
  InputStream in(bytes);
  return run(in, setting);
}

bool isWarningLines(std::string_view text) {
  while (!text.empty()) {
    if (!text.starts_with("refloom: warning: ")) return false;
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) return false;
    text.remove_prefix(newline + 1);
  }
  return true;
}

// The keys of the entries written, from their opening writes ("@type { key").
std::vector<std::string_view> keysOf(const Outcome& outcome) {
  std::vector<std::string_view> keys;
  for (std::size_t i = 0; i < outcome.entryWrites.size(); i += 2) {
    const std::string_view opening = outcome.entryWrites[i];
    keys.push_back(opening.substr(opening.find("{ ") + 2));
  }
  return keys;
}

// Every byte a key may hold, so that each reads back from a .bib whole and
// no TeX route reads it as code.
constexpr std::string_view kKeyBytes =
    "!$&*+-./0123456789:;<>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_`abcdefghijklmnopqrstuvwxyz|";

bool holdsOnlyKeyBytes(std::string_view opening) {
  const std::string_view key = opening.substr(opening.find("{ ") + 2);
  return key.find_first_not_of(kKeyBytes) == std::string_view::npos;
}

// Whether a key reads back from a .bib as it was written: an empty key (the
// scanner reads none) and one longer than the scanner keeps cannot be checked.
bool readsBackWhole(std::string_view key) {
  return !key.empty() && key.size() <= refloom::kLongestKey;
}

void checkAppendingToItself(const Outcome& first, std::string_view input,
                            const refloom::Profile& profile = refloom::kDefaultProfile) {
  refloom::KeySet inFile;
  refloom::EntryKeyScanner scanner(inFile);
  scanner.feed(first.entries);
  scanner.finish();
  refloom::RunSetting setting;
  setting.profile = &profile;
  setting.keysInOutput = &inFile;
  setting.outputName = "out.bib";
  const Outcome second = convertInMemory(input, setting);
  const std::vector<std::string_view> keys = keysOf(first);
  for (std::string_view key : keys) {
    if (!readsBackWhole(key)) return;
  }
  refloom::KeySet seen;
  for (std::string_view key : keys) seen.insert(key);
  for (std::string_view key : keysOf(second)) {
    require(!seen.contains(key), "an appended entry gets a key that no entry holds", input.size());
    seen.insert(key);
  }
}

// Memory-backed files, one per role, reused across inputs.
enum ScratchRole { kInputFile, kConsoleFile, kEntriesFile, kScratchRoles };

int scratchFile(ScratchRole role) {
  static int files[kScratchRoles] = {-1, -1, -1};
  if (files[role] < 0) files[role] = ::memfd_create("refloom-fuzz", MFD_CLOEXEC);
  if (files[role] < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  return files[role];
}

int emptiedScratchFile(ScratchRole role) {
  const int fd = scratchFile(role);
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) std::abort();
  return fd;
}

std::string contentOf(int fd) {
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size < 0) std::abort();
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got =
        ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got <= 0) std::abort();
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

// The conversion as the command runs it, file to file: the input read from a
// descriptor in blocks of `blockSize`, console text and entries written
// through buffered file sinks of `sinkBuffer` bytes.
Outcome convertFileToFile(std::string_view bytes, std::size_t blockSize, std::size_t sinkBuffer) {
  const int inputFd = emptiedScratchFile(kInputFile);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put =
        ::pwrite(inputFd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (put <= 0) std::abort();
    done += static_cast<std::size_t>(put);
  }
  const int consoleFd = emptiedScratchFile(kConsoleFile);
  const int entriesFd = emptiedScratchFile(kEntriesFile);
  InputStream in(inputFd, blockSize);
  refloom::FileSink console(consoleFd, sinkBuffer);
  refloom::FileSink entries(entriesFd, sinkBuffer);
  Outcome outcome;
  outcome.status = refloom::convertExport(in, console, entries);
  console.flush();
  entries.flush();
  outcome.readError = in.readError();
  outcome.writeError = console.error() != 0 ? console.error() : entries.error();
  outcome.console = contentOf(consoleFd);
  outcome.entries = contentOf(entriesFd);
  return outcome;
}

bool sameOutput(const Outcome& a, const Outcome& b) {
  return a.status == b.status && a.console == b.console && a.entries == b.entries &&
         a.entryWrites == b.entryWrites;
}

bool sameText(const Outcome& a, const Outcome& b) {
  return a.status == b.status && a.console == b.console && a.entries == b.entries;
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

// The type letters of a line that other text was glued to before its record
// start: one ending "PT " and one to four capitals A-Z (not beginning with
// "PT"), or "EF", spaces and one to four capitals. Empty for any other line.
// Whether a tag line follows is not asked: the counts below are upper bounds.
std::string_view gluedType(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::size_t letters = 0;
  while (letters < line.size() && line[line.size() - 1 - letters] >= 'A' &&
         line[line.size() - 1 - letters] <= 'Z') {
    ++letters;
  }
  if (letters == 0 || letters > 4) return {};
  const std::string_view type = line.substr(line.size() - letters);
  const std::string_view before = line.substr(0, line.size() - letters);
  if (before.ends_with("PT ") && !line.starts_with("PT")) return type;
  if (before.starts_with("EF ") && before.find_first_not_of(' ', 2) == std::string_view::npos) {
    return type;
  }
  return {};
}

// Calls `visit` with every line of `text` (a byte-order mark at the very
// start is not part of the first line).
template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  for (std::size_t lineStart = 0;;) {
    const std::size_t newline = text.find('\n', lineStart);
    visit(
        text.substr(lineStart, newline == std::string_view::npos ? newline : newline - lineStart));
    if (newline == std::string_view::npos) return;
    lineStart = newline + 1;
  }
}

// Lines on which a journal record can begin: a line whose first two bytes
// are "PT" and whose fourth byte is 'J' (the reader takes the fourth byte as
// the record type, whatever the third), or a glued record start whose type
// begins with 'J'.
std::size_t journalStartLines(std::string_view text) {
  std::size_t count = 0;
  forEachLine(text, [&count](std::string_view line) {
    if (line.size() >= 4 && line[0] == 'P' && line[1] == 'T' && line[2] != '\n' && line[3] == 'J') {
      ++count;
    } else if (gluedType(line).starts_with('J')) {
      ++count;
    }
  });
  return count;
}

void checkEntries(const Outcome& outcome, std::string_view input) {
  const std::vector<std::string>& writes = outcome.entryWrites;
  require(writes.size() % 2 == 0, "entries arrive in pairs of writes", input.size());
  for (std::size_t i = 0; i < writes.size(); i += 2) {
    const std::string_view opening = writes[i];
    const std::string_view rest = writes[i + 1];
    require(opening.starts_with(kOpening), "an entry starts with its opening", input.size());
    require(holdsOnlyKeyBytes(opening), "a key holds only key bytes", input.size());
    require(rest.ends_with(kClosing), "an entry ends with its closing brace and blank line",
            input.size());
  }
  require(writes.size() / 2 <= journalStartLines(input),
          "no more entries than lines that start a journal record", input.size());
}

// Lines on which any record can begin: a line that begins with "PT", or a
// glued record start of any type.
std::size_t recordStartLines(std::string_view text) {
  std::size_t count = 0;
  forEachLine(text, [&count](std::string_view line) {
    if (line.starts_with("PT") || !gluedType(line).empty()) ++count;
  });
  return count;
}

bool isCompleteOpening(std::string_view opening) {
  using refloom::EntryType;
  for (const EntryType type : {EntryType::kArticle, EntryType::kInProceedings,
                               EntryType::kInCollection, EntryType::kBook, EntryType::kMisc}) {
    if (opening.starts_with(refloom::entryOpening(type))) return true;
  }
  return false;
}

// Property 9: complete entries, converted in memory as the command would.
void checkCompleteEntries(std::string_view input) {
  const std::size_t size = input.size();
  refloom::RunSetting complete;
  complete.profile = &refloom::kFullProfile;
  const Outcome first = convertInMemory(input, complete);
  require(first.status == 0 && first.readError == 0, "--full: an in-memory conversion succeeds",
          size);
  const std::vector<std::string>& writes = first.entryWrites;
  require(writes.size() % 2 == 0, "--full: entries arrive in pairs of writes", size);
  for (std::size_t i = 0; i < writes.size(); i += 2) {
    require(isCompleteOpening(writes[i]), "--full: an entry opens with its type", size);
    require(holdsOnlyKeyBytes(writes[i]), "--full: a key holds only key bytes", size);
    require(std::string_view(writes[i + 1]).ends_with(kClosing),
            "--full: an entry ends with its closing brace and blank line", size);
  }
  require(writes.size() / 2 <= recordStartLines(input),
          "--full: no more entries than lines that start a record", size);
  require(sameOutput(first, convertInMemory(input, complete)),
          "--full: the same input gives the same output", size);

  refloom::StringSink warningText;
  refloom::RunSetting warned = complete;
  warned.warnings = refloom::Warnings(warningText, "in.txt");
  require(sameOutput(first, convertInMemory(input, warned)), "--full: warnings change no output",
          size);
  require(isWarningLines(warningText.text()), "--full: warnings are whole lines", size);

  checkAppendingToItself(first, input, refloom::kFullProfile);

  if (input.find('\r') == std::string_view::npos) {
    const Outcome crlf = convertInMemory(withCrlf(input), complete);
    require(sameText(first, crlf), "--full: CRLF line ends give the same output", size);
  }
}

std::uint32_t hashOf(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < bytes.size() && i < 64; ++i) {
    hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
  }
  return hash;
}

// Small input blocks exercise the refills; large inputs get larger ones so
// that a run stays fast.
std::size_t blockSizeFor(std::string_view bytes) {
  const std::size_t small = 1 + hashOf(bytes) % 61;
  const std::size_t floor = bytes.size() / 512;
  return small > floor ? small : floor;
}

// Small sink buffers make writes overflow the buffer and go straight through.
std::size_t sinkBufferFor(std::string_view bytes) {
  const std::size_t small = 1 + (hashOf(bytes) >> 8) % 128;
  const std::size_t floor = bytes.size() / 256;
  return small > floor ? small : floor;
}

// Two pieces per key, chosen by the byte's low and high bits.
std::vector<std::string> keysMadeFrom(std::string_view bytes) {
  static constexpr std::string_view kPieces[] = {"", "x", "a", "b", "xa", "xb", "y", "ab"};
  constexpr std::size_t kMostKeys = 128;  // the direct rule is quadratic
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < bytes.size() && i < kMostKeys; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    std::string key{kPieces[byte & 7]};
    key.append(kPieces[(byte >> 3) & 7]);
    if (byte >= 0xC0) key.push_back('z');
    keys.push_back(std::move(key));
  }
  return keys;
}

void checkKeySuffixes(std::string_view input) {
  const std::vector<std::string> keys = keysMadeFrom(input);
  std::vector<std::string> fixed = keys;
  refloom::fixKeys(fixed);
  require(fixed == refloom::testing::fixedDirectly(keys), "fixKeys follows the direct rule",
          input.size());
}

}  // namespace

// Property 11: parts change nothing, `whole` and `wholeWarnings` being the
// run of the whole input with warnings on.
void checkParts(std::string_view input, const Outcome& whole, std::string_view wholeWarnings) {
  const std::uint64_t partBytes =
      input.empty() ? 1 : 1 + static_cast<unsigned char>(input.back()) % 64;
  for (const std::size_t jobs : {std::size_t{1}, std::size_t{3}}) {
    refloom::StringSink warningText;
    refloom::RunSetting cut;
    cut.warnings = refloom::Warnings(warningText, "in.txt");
    cut.jobs = jobs;
    cut.partBytes = partBytes;
    const Outcome parts = convertInMemory(input, cut);
    require(sameOutput(whole, parts), "parts give the same output", input.size());
    require(warningText.text() == wholeWarnings, "parts give the same warnings", input.size());
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const Outcome first = convertInMemory(input);
  require(first.status == 0 && first.readError == 0, "an in-memory conversion succeeds", size);
  checkEntries(first, input);

  const Outcome again = convertInMemory(input);
  require(sameOutput(first, again), "the same input gives the same output", size);

  refloom::StringSink warningText;
  refloom::RunSetting warned;
  warned.warnings = refloom::Warnings(warningText, "in.txt");
  const Outcome withWarnings = convertInMemory(input, warned);
  require(sameOutput(first, withWarnings), "warnings change no output", size);
  require(isWarningLines(warningText.text()), "warnings are whole lines", size);

  checkAppendingToItself(first, input);
  checkParts(input, withWarnings, warningText.text());

  const Outcome fromFile = convertFileToFile(input, blockSizeFor(input), sinkBufferFor(input));
  require(fromFile.readError == 0 && fromFile.writeError == 0,
          "reading and writing descriptors succeeds", size);
  require(sameText(first, fromFile), "a file-to-file conversion gives the same output", size);

  if (input.find('\r') == std::string_view::npos) {
    const std::string crlf = withCrlf(input);
    const Outcome crlfOutcome = convertInMemory(crlf);
    require(crlfOutcome.status == 0, "a CRLF conversion succeeds", size);
    require(crlfOutcome.console == first.console, "CRLF line ends give the same console text",
            size);
    require(crlfOutcome.entries == first.entries, "CRLF line ends give the same entries", size);
  }

  checkKeySuffixes(input);
  checkCompleteEntries(input);
  return 0;
}
