// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Whole runs of the refloom binary against missing, odd, full and hostile
// files. Each row of the table runs the program in a fresh temporary folder
// and checks its exit status, its standard error (empty on success; one line
// starting "refloom: " that names the file and the reason on failure), its
// standard output, and what became of the output file. Rows that can meet an
// output file left by an earlier run are run twice, once with such a file:
// its earlier bytes must survive every run, failed or not.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

using refloom::testing::readFile;
using refloom::testing::TempDir;
using refloom::testing::writeFile;

// Runs the refloom binary with `args`, standard output into a file of `dir`
// (or into /dev/full).
refloom::testing::ProcessResult runRefloom(const fs::path& dir,
                                           const std::vector<std::string>& args,
                                           bool stdoutToFullDisk) {
  return refloom::testing::runRefloom(args, dir, stdoutToFullDisk ? "/dev/full" : "");
}

// The letters a record gets as the `ordinal`-th holder (from 0) of one key:
// a..z, then aa, ab, ... (bijective base 26), written out independently here.
std::string suffixLetters(std::size_t ordinal) {
  std::string letters;
  for (std::size_t n = ordinal + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('a' + (n - 1) % 26));
  }
  return letters;
}

const std::string kHeader = refloom::testing::header();
// The header echo: both lines and the empty line after them.
constexpr std::string_view kHeaderEcho = "FN ISI Export Format\nVR 1.0\n\n";

// What an earlier run left in the output file: ends without a newline and
// holds bytes that are not text, so any rewrite or re-encoding shows.
const std::string kEarlierBytes =
    std::string("@article { kept1999,\n     Title = {Written Before}\n}\n\n% \xff\xfe") +
    std::string(1, '\0') + "partial";

// ---------------------------------------------------------------- the table

// What a row's run does to the output file.
enum class OutputFile {
  kAppended,       // earlier bytes (if any), then exactly the row's new entries;
                   // a run that adds none to no earlier file leaves no file
  kUntouched,      // exactly as before the run, bytes and time of the last
                   // change: absent stays absent
  kCutBack,        // exactly the earlier bytes; a file the run created is removed
  kNoSuchFile,     // the output path names no file before or after the run
  kNotChecked,     // the output is not a regular file (a directory, /dev/full)
  kKeepsItsBytes,  // the output is the input or an export, or holds every paper the
                   // run would write: it keeps `placed`
};

// A row's files and expectations, made inside the row's fresh folder.
struct Scene {
  std::vector<std::string> args;
  fs::path output;  // the output file named by the run
  bool stdoutToFullDisk = false;
  std::string stdoutWanted;   // exact standard output (when it is not /dev/full)
  std::string entriesWanted;  // exact bytes the run appends (for kAppended)
  std::string failureNames;   // what stderr must name; empty: stderr stays empty
  int failureErrno = 0;       // the reason stderr must give
  std::optional<std::string>
      stderrWanted;  // exact standard error, when it is not a failure's reason
  // What the row itself put in the output file before the run (the input, an
  // export, odd earlier bytes): kept by kKeepsItsBytes, appended to by kAppended.
  std::string placed;
};

struct Row {
  const char* name;
  std::function<Scene(const fs::path& dir)> setUp;
  int status;
  OutputFile outputFile;
  bool mayMeetEarlierOutput;  // whether a variant with an existing output file applies
};

Scene sampleConversion(const fs::path& dir);

std::string sampleExport() {
  return readFile(fs::path(REFLOOM_CASES_DIR) / "complete-run/input.txt");
}
std::string sampleStdout() { return readFile(fs::path(REFLOOM_CASES_DIR) / "complete-run/stdout"); }
std::string sampleEntries() {
  return readFile(fs::path(REFLOOM_CASES_DIR) / "complete-run/out.bib");
}

// Writes the sample export into `dir` and returns its path.
fs::path placeSample(const fs::path& dir) {
  const fs::path input = dir / "export.txt";
  writeFile(input, sampleExport());
  return input;
}

Scene inputMissing(const fs::path& dir) {
  const fs::path input = dir / "missing.txt";
  Scene scene;
  scene.args = {input.string()};
  scene.output = dir / "missing.txt.bib";
  scene.failureNames = input.string();
  scene.failureErrno = ENOENT;
  return scene;
}

Scene inputIsADirectory(const fs::path& dir) {
  const fs::path input = dir / "export.d";
  fs::create_directory(input);
  Scene scene;
  scene.args = {input.string()};
  scene.output = dir / "export.d.bib";
  scene.failureNames = input.string();
  scene.failureErrno = EISDIR;
  return scene;
}

// The process's own memory file opens, but reading it from offset 0 fails
// with an input/output error: an input that cannot be read.
Scene inputReadFails(const fs::path& dir) {
  Scene scene;
  scene.output = dir / "out.bib";
  scene.args = {"/proc/self/mem", scene.output.string()};
  scene.failureNames = "/proc/self/mem";
  scene.failureErrno = EIO;
  return scene;
}

Scene outputFolderMissing(const fs::path& dir) {
  Scene scene;
  scene.output = dir / "absent" / "out.bib";
  scene.args = {placeSample(dir).string(), scene.output.string()};
  scene.failureNames = scene.output.string();
  scene.failureErrno = ENOENT;
  return scene;
}

Scene outputIsADirectory(const fs::path& dir) {
  Scene scene;
  scene.output = dir / "out.bib";
  fs::create_directory(scene.output);
  scene.args = {placeSample(dir).string(), scene.output.string()};
  scene.failureNames = scene.output.string();
  scene.failureErrno = EISDIR;
  return scene;
}

Scene outputOnFullDisk(const fs::path& dir) {
  Scene scene;
  scene.output = "/dev/full";
  scene.args = {placeSample(dir).string(), scene.output.string()};
  // The listing is complete: only the entries cannot be stored.
  scene.stdoutWanted = sampleStdout();
  scene.failureNames = "/dev/full";
  scene.failureErrno = ENOSPC;
  return scene;
}

Scene nothingToWriteOnFullDisk(const fs::path& dir) {
  const fs::path input = dir / "export.txt";
  writeFile(input, kHeader + "PT B\nAU BOOK, A\nER\n\nEF\n");
  Scene scene;
  scene.output = "/dev/full";
  scene.args = {input.string(), scene.output.string()};
  scene.stdoutWanted =
      std::string(kHeaderEcho) + "I don't work with non-Journal entries yet\n   B\na\n";
  return scene;
}

Scene stdoutOnFullDisk(const fs::path& dir) {
  Scene scene;
  scene.output = dir / "out.bib";
  scene.args = {placeSample(dir).string(), scene.output.string()};
  scene.stdoutToFullDisk = true;
  scene.failureNames = "standard output";
  scene.failureErrno = ENOSPC;
  return scene;
}

// The usage text (no `option`), --help or --version, with nowhere to go.
Scene optionOnFullStdout(const fs::path& dir, const char* option) {
  Scene scene;
  scene.output = dir / "out.bib";
  if (option != nullptr) scene.args = {option};
  scene.stdoutToFullDisk = true;
  scene.failureNames = "standard output";
  scene.failureErrno = ENOSPC;
  return scene;
}

// A title of `size` bytes, in lower case so that no case rule touches it,
// with letters sprinkled in so that a misplaced piece of it shows.
std::string hugeTitle(std::size_t size) {
  std::string title(size, 'x');
  for (std::size_t i = 0; i < title.size(); i += 4099) title[i] = static_cast<char>('a' + i % 26);
  return title;
}

// The last record of an export, by Huge in 2024, around a huge title; and
// the entry it gives.
constexpr std::string_view kHugeRecordBeforeTitle = "PT J\nAU HUGE, A\nTI ";
constexpr std::string_view kHugeRecordAfterTitle = "\nPY 2024\nER\n\nEF\n";
std::string hugeEntry(const std::string& title) {
  return "@article { huge2024,\n     Year = {2024},\n     Title = {" + title +
         "},\n     Author = {Huge, A}\n}\n\n";
}

// A title of 200 MB on one line.
Scene hugeSingleLineField(const fs::path& dir) {
  const std::string title = hugeTitle(std::size_t{200} << 20);
  const fs::path input = dir / "huge.txt";
  {
    std::ofstream out(input, std::ios::binary);
    out << kHeader << kHugeRecordBeforeTitle << title << kHugeRecordAfterTitle;
  }
  Scene scene;
  scene.output = dir / "out.bib";
  scene.args = {input.string(), scene.output.string()};
  scene.stdoutWanted = std::string(kHeaderEcho) + "huge2024\n";
  scene.entriesWanted = hugeEntry(title);
  return scene;
}

// 100,000 small records, then one with a 30 MB title: by the time it comes
// the entries are stored in large blocks (and a next block may be held
// ready), none of them large enough for it. Memory errors inside large
// blocks of the store are invisible to the sanitizers, so the whole output
// is compared here.
Scene hugeTitleAfterManySmallRecords(const fs::path& dir) {
  constexpr std::size_t kSmallRecords = 100000;
  const std::string title = hugeTitle(std::size_t{30} << 20);
  std::string text = kHeader;
  Scene scene;
  scene.stdoutWanted = kHeaderEcho;
  for (std::size_t i = 0; i < kSmallRecords; ++i) {
    const std::string number = std::to_string(i);
    text += "PT J\nAU R" + number + ", A\nPY 2000\nTI T\nER\n\n";
    scene.stdoutWanted += "r" + number + "2000\n";
    scene.entriesWanted += "@article { r" + number +
                           "2000,\n     Year = {2000},\n     Title = {T},\n     Author = {R" +
                           number + ", A}\n}\n\n";
  }
  text.append(kHugeRecordBeforeTitle).append(title).append(kHugeRecordAfterTitle);
  scene.stdoutWanted += "huge2024\n";
  scene.entriesWanted += hugeEntry(title);
  const fs::path input = dir / "export.txt";
  writeFile(input, text);
  scene.output = dir / "out.bib";
  scene.args = {input.string(), scene.output.string()};
  return scene;
}

// Why a run ends at a line longer than refloom reads (256 MiB).
std::string longLineReason(int line) {
  return "line " + std::to_string(line) +
         " is longer than the longest line refloom reads (268435456 bytes)";
}

// An endless line, as /dev/zero gives: refused at the first line, before
// the output is touched, with no more memory than the line allows.
Scene endlessLine(const fs::path& dir) {
  Scene scene;
  scene.output = dir / "out.bib";
  scene.args = {"-q", "/dev/zero", scene.output.string()};
  scene.stderrWanted = "refloom: /dev/zero: " + longLineReason(1) + "\n";
  return scene;
}

// A record whose title line runs on for more than 256 MiB (a sparse file:
// the rest of the line is zero bytes that take no room on the disk).
Scene lineLongerThanRefloomReads(const fs::path& dir) {
  const fs::path input = dir / "long.txt";
  writeFile(input, kHeader + "PT J\nAU SMITH, J\nPY 2001\nER\n\nPT J\nAU LONG, A\nTI x");
  fs::resize_file(input, fs::file_size(input) + (std::size_t{256} << 20) + 10);
  Scene scene;
  scene.output = dir / "out.bib";
  scene.args = {"-q", input.string(), scene.output.string()};
  scene.stdoutWanted = kHeaderEcho;
  scene.stderrWanted = "refloom: " + input.string() + ": " + longLineReason(10) + "\n";
  return scene;
}

// A megabyte from a seeded generator, after a header line: whatever it holds,
// the program must give what the library gives for the same bytes in memory.
std::string randomMegabyte() {
  std::mt19937_64 generator(20240611);
  std::string bytes(std::size_t{1} << 20, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xff);
  return bytes;
}

Scene randomBytes(const fs::path& dir) {
  const std::string bytes = "FN ISI Export Format\n" + randomMegabyte();
  const fs::path input = dir / "random.bin";
  writeFile(input, bytes);
  const refloom::testing::Conversion expected = refloom::testing::convert(bytes);
  EXPECT_EQ(expected.status, 0);
  Scene scene;
  scene.output = dir / "random.bin.bib";
  scene.args = {"--quiet", input.string()};
  scene.stdoutWanted = expected.console;
  scene.entriesWanted = expected.entries;
  return scene;
}

// 100,000 lines of "PT J" and nothing else: the first, without a header,
// is still the first of 100,000 records without an author, whose empty
// keys all meet and get letters; no entry is written.
Scene onlyRecordStartLines(const fs::path& dir) {
  constexpr std::size_t kLines = 100000;
  std::string text;
  for (std::size_t i = 0; i < kLines; ++i) text += "PT J\n";
  const fs::path input = dir / "starts.txt";
  writeFile(input, text);
  Scene scene;
  scene.output = dir / "starts.txt.bib";
  scene.args = {"-q", input.string()};
  for (std::size_t i = 0; i < kLines; ++i) scene.stdoutWanted += suffixLetters(i) + "\n";
  return scene;
}

// 100,000 journal records, none closed by ER: each ends where the next one
// begins, all share one key, and every one of them (a paper of its own, by
// its title) is written.
Scene recordsWithoutRecordEnd(const fs::path& dir) {
  constexpr std::size_t kRecords = 100000;
  std::string text = kHeader;
  for (std::size_t i = 0; i < kRecords; ++i) {
    text += "PT J\nAU SMITH, J\nPY 2000\nTI T" + std::to_string(i) + "\n";
  }
  const fs::path input = dir / "open.txt";
  writeFile(input, text);
  Scene scene;
  scene.output = dir / "out.bib";
  scene.args = {input.string(), scene.output.string()};
  scene.stdoutWanted = kHeaderEcho;
  for (std::size_t i = 0; i < kRecords; ++i) {
    const std::string key = "smith2000" + suffixLetters(i);
    scene.stdoutWanted += key + "\n";
    scene.entriesWanted += "@article { " + key + ",\n     Year = {2000},\n     Title = {T" +
                           std::to_string(i) + "},\n     Author = {Smith, J}\n}\n\n";
  }
  return scene;
}

// Megabytes of entries already in the output file when the listing on the
// full standard output fails: the file is still cut back to its old size.
Scene manyEntriesThenFullStdout(const fs::path& dir) {
  Scene scene = recordsWithoutRecordEnd(dir);
  scene.stdoutToFullDisk = true;
  scene.failureNames = "standard output";
  scene.failureErrno = ENOSPC;
  return scene;
}

Scene unknownOption(const fs::path& dir) {
  Scene scene;
  scene.output = dir / "out.bib";
  scene.args = {placeSample(dir).string(), "--bogus", scene.output.string(), "-z"};
  scene.stderrWanted = "refloom: unknown option '--bogus' (see refloom --help)\n";
  return scene;
}

Scene optionsAfterTheFileNames(const fs::path& dir) {
  Scene scene = sampleConversion(dir);
  scene.args.push_back("--quiet");
  return scene;
}

// After "--" an argument that looks like an option is a file name.
Scene fileNamedLikeAnOption(const fs::path& dir) {
  writeFile(dir / "-q", sampleExport());
  Scene scene;
  scene.output = dir / "-q.bib";
  scene.args = {"--", "-q"};
  scene.stdoutWanted = sampleStdout();
  scene.entriesWanted = sampleEntries();
  return scene;
}

// The export itself, named as the output directly or through a link: nothing
// is printed or written, and the export keeps its bytes.
Scene outputIsTheInput(const fs::path& dir, bool throughLink) {
  const fs::path input = placeSample(dir);
  Scene scene;
  scene.output = input;
  fs::path named = input;
  if (throughLink) {
    named = dir / "link.bib";
    fs::create_symlink(input, named);
  }
  scene.args = {input.string(), named.string()};
  scene.stderrWanted = "refloom: cannot write " + named.string() + ": it is the input file\n";
  scene.placed = sampleExport();
  return scene;
}

// Entries that go to standard output come whole; the listing moves to
// standard error.
Scene standardOutputAsOutput(const fs::path& dir) {
  Scene scene;
  scene.output = dir / ".stdout";
  scene.args = {placeSample(dir).string(), "/dev/stdout"};
  scene.stdoutWanted = sampleEntries();
  scene.stderrWanted = sampleStdout() +
                       "refloom: 2 entries written to /dev/stdout; 1 record that is not a journal "
                       "article was left out (--full converts it)\n";
  return scene;
}

// ------------------------------------------------ inputs that are no export

// An input of `bytes` that is refused with `reason` after its name, under
// -q too; nothing is printed on standard output.
Scene refusedInput(const fs::path& dir, const std::string& bytes, const std::string& reason) {
  const fs::path input = dir / "wrong.txt";
  writeFile(input, bytes);
  Scene scene;
  scene.output = dir / "out.bib";
  scene.args = {"-q", input.string(), scene.output.string()};
  scene.stderrWanted = "refloom: " + input.string() + ": " + reason + "\n";
  return scene;
}

const std::string kUtf16Reason = "is UTF-16 text; save the export as UTF-8";
const std::string kTabReason = "is a tab-delimited export; export it as plain text";
const std::string kNotAnExportReason = "not an ISI export (no FN header and no PT record)";
const std::string kMedlineReason = "is a MEDLINE (PubMed) file, not an ISI export";

// The sample export as Windows "Unicode" text: UTF-16 with its mark.
std::string asUtf16(const std::string& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : text) {
    out.push_back(bigEndian ? '\0' : c);
    out.push_back(bigEndian ? c : '\0');
  }
  return out;
}

const std::string kTabDelimitedExport =
    "PT\tAU\tTI\tSO\tPY\r\nJ\tSmith, J\tA title\tA journal\t2003\r\n";

// A PubMed search saved in MEDLINE format.
const std::string kMedlineExport =
    "\nPMID- 12345678\nOWN - NLM\nSTAT- MEDLINE\nTI  - A title.\nAU  - Smith J\n"
    "PT  - Journal Article\nSO  - J Test. 2003;1(2):3-4.\n\nPMID- 12345679\nPT  - Review\n";

// The input is refused before the output is looked at, even when the
// output is the input itself.
Scene refusedInputAsItsOwnOutput(const fs::path& dir) {
  Scene scene = refusedInput(dir, "some notes\n", kNotAnExportReason);
  scene.output = dir / "wrong.txt";
  scene.args = {scene.output.string(), scene.output.string()};
  scene.placed = "some notes\n";
  return scene;
}

// A record start only beyond the first megabytes of notes is still found.
Scene recordStartBehindManyBlocks(const fs::path& dir) {
  std::string text;
  while (text.size() < (std::size_t{3} << 20)) text += "notes before the first record\n";
  const std::string record = "PT J\nAU SMITH, J\nPY 2001\nTI T\nER\n";
  const refloom::testing::Conversion wanted = refloom::testing::convert(text + record);
  writeFile(dir / "notes.txt", text + record);
  Scene scene;
  scene.output = dir / "out.bib";
  scene.args = {"-q", (dir / "notes.txt").string(), scene.output.string()};
  scene.stdoutWanted = wanted.console;
  scene.entriesWanted = wanted.entries;
  EXPECT_FALSE(wanted.entries.empty());
  return scene;
}

// -------------------------------------------------- an export as the output

// `refloom e1.txt e2.txt` where e2.txt is an export whose first bytes are
// `start`: refused, nothing printed, e2.txt kept; also when the run would
// write no entry, and when the output is named through a link.
Scene exportAsOutput(const fs::path& dir, const std::string& start, bool entries,
                     bool throughLink) {
  const fs::path input = entries ? placeSample(dir) : dir / "books.txt";
  if (!entries) writeFile(input, kHeader + "PT B\nAU BOOK, A\nER\n\nEF\n");
  Scene scene;
  scene.output = dir / "e2.txt";
  scene.placed = start + sampleExport().substr(3);
  writeFile(scene.output, scene.placed);
  fs::path named = scene.output;
  if (throughLink) {
    named = dir / "e2.bib";
    fs::create_symlink(scene.output, named);
  }
  scene.args = {input.string(), named.string()};
  scene.stderrWanted = "refloom: cannot write " + named.string() +
                       ": it is an export, not a BibTeX file; to convert several exports into "
                       "one file, name it with -o\n";
  return scene;
}

// Only the first three bytes after one mark count: these outputs are no
// export, and the entries go after them.
Scene almostAnExportAsOutput(const fs::path& dir, const std::string& start) {
  Scene scene = sampleConversion(dir);
  scene.placed = start;
  writeFile(scene.output, start);
  return scene;
}

// --------------------------------------------------- runs without an entry

// Only a book: the listing is printed, and no output file is made.
Scene noEntryToWrite(const fs::path& dir) {
  const fs::path input = dir / "books.txt";
  writeFile(input, kHeader + "PT B\nAU BOOK, A\nER\n\nEF\n");
  Scene scene;
  scene.output = dir / "out.bib";
  scene.args = {input.string(), scene.output.string()};
  scene.stdoutWanted =
      std::string(kHeaderEcho) + "I don't work with non-Journal entries yet\n   B\na\n";
  return scene;
}

// The output is still opened first, so a bad output name fails.
Scene noEntryIntoMissingFolder(const fs::path& dir) {
  Scene scene = noEntryToWrite(dir);
  scene.output = dir / "absent" / "out.bib";
  scene.args.back() = scene.output.string();
  scene.stdoutWanted.clear();
  scene.failureNames = scene.output.string();
  scene.failureErrno = ENOENT;
  return scene;
}

// --full into a file that holds every paper of the export already (written
// by the same export): nothing is written, and each repeat is told.
Scene fullExportAppendedAgain(const fs::path& dir) {
  const fs::path cases = fs::path(REFLOOM_FULL_CASES_DIR) / "every-type";
  const fs::path input = dir / "input.txt";
  writeFile(input, readFile(cases / "input.txt"));
  Scene scene;
  scene.output = dir / "out.bib";
  scene.placed = "% mine\n" + readFile(cases / "out.bib");
  writeFile(scene.output, scene.placed);
  scene.args = {"--full", input.string(), scene.output.string()};
  // Only the record without an entry is still listed.
  scene.stdoutWanted = "FN Clarivate Analytics Web of Science\nVR 1.0\n\n2001\n";
  const std::string at = "refloom: warning: " + input.string() + ": line ";
  std::string warnings =
      at +
      "165: record without an author (AU), group author (CA, GP) or title (TI) is not written\n";
  const struct {
    int line;
    const char* accession;
    const char* key;
  } repeats[] = {
      {3, "WOS:000181234500001", "smith2003"},
      {39, "WOS:000237211000029", "ni2006"},
      {66, "WOS:000389815600001", "jung2016"},
      {85, "WOS:000389815600002", "dika2016"},
      {105, "WOS:000184627800043", "obrien2003"},
      {123, "WOS:001310000000001", "aad2024"},
      {143, "WOS:000700000000001", "scarabaeinae2021"},
      {156, "WOS:000800000000001", "inventor2010"},
  };
  for (const auto& repeat : repeats) {
    warnings += at + std::to_string(repeat.line) + ": " + repeat.accession + " is already in " +
                scene.output.string() + " as " + repeat.key + "; not written again\n";
  }
  warnings += "refloom: warning: 8 papers already in " + scene.output.string() +
              " were not written again\n";
  warnings += "refloom: no entry written to " + scene.output.string() + "\n";
  scene.stderrWanted = warnings;
  return scene;
}

// A symbolic link to a file that does not exist is refused, and nothing is
// created where it leads.
Scene outputIsADanglingLink(const fs::path& dir) {
  Scene scene;
  scene.output = dir / "out.bib";
  fs::create_symlink(dir / "nowhere" / "target.bib", scene.output);
  scene.args = {placeSample(dir).string(), scene.output.string()};
  scene.stderrWanted =
      "refloom: cannot write " + scene.output.string() + ": it is a dangling symbolic link\n";
  return scene;
}

Scene sampleConversion(const fs::path& dir) {
  Scene scene;
  scene.output = dir / "out.bib";
  scene.args = {placeSample(dir).string(), scene.output.string()};
  scene.stdoutWanted = sampleStdout();
  scene.entriesWanted = sampleEntries();
  return scene;
}

const Row kRows[] = {
    {"SampleConversionAppendsItsEntries", sampleConversion, 0, OutputFile::kAppended, true},
    {"InputMissing", inputMissing, 1, OutputFile::kUntouched, true},
    {"InputIsADirectory", inputIsADirectory, 1, OutputFile::kUntouched, true},
    {"InputReadFails", inputReadFails, 1, OutputFile::kUntouched, true},
    {"OutputFolderMissing", outputFolderMissing, 1, OutputFile::kNoSuchFile, false},
    {"OutputIsADirectory", outputIsADirectory, 1, OutputFile::kNotChecked, false},
    {"OutputOnFullDisk", outputOnFullDisk, 1, OutputFile::kNotChecked, false},
    {"NothingToWriteOnFullDiskSucceeds", nothingToWriteOnFullDisk, 0, OutputFile::kNotChecked,
     false},
    {"StandardOutputOnFullDisk", stdoutOnFullDisk, 1, OutputFile::kCutBack, true},
    {"StandardOutputOnFullDiskAfterMegabytesOfEntries", manyEntriesThenFullStdout, 1,
     OutputFile::kCutBack, true},
    {"VersionOnFullStandardOutput",
     [](const fs::path& dir) { return optionOnFullStdout(dir, "--version"); }, 1,
     OutputFile::kUntouched, false},
    {"UsageOnFullStandardOutput",
     [](const fs::path& dir) { return optionOnFullStdout(dir, nullptr); }, 1,
     OutputFile::kUntouched, false},
    {"HelpOnFullStandardOutput",
     [](const fs::path& dir) { return optionOnFullStdout(dir, "--help"); }, 1,
     OutputFile::kUntouched, false},
    {"HugeSingleLineField", hugeSingleLineField, 0, OutputFile::kAppended, true},
    {"HugeTitleAfterManySmallRecords", hugeTitleAfterManySmallRecords, 0, OutputFile::kAppended,
     true},
    {"RandomBytes", randomBytes, 0, OutputFile::kAppended, true},
    {"EndlessLineIsRefused", endlessLine, 1, OutputFile::kUntouched, true},
    {"LineLongerThanRefloomReads", lineLongerThanRefloomReads, 1, OutputFile::kCutBack, true},
    {"OnlyRecordStartLines", onlyRecordStartLines, 0, OutputFile::kAppended, true},
    {"RecordsWithoutRecordEnd", recordsWithoutRecordEnd, 0, OutputFile::kAppended, true},
    {"UnknownOption", unknownOption, 2, OutputFile::kUntouched, true},
    {"OptionsAfterTheFileNames", optionsAfterTheFileNames, 0, OutputFile::kAppended, true},
    {"FileNamedLikeAnOptionAfterEndOfOptions", fileNamedLikeAnOption, 0, OutputFile::kAppended,
     true},
    {"OutputIsTheInput", [](const fs::path& dir) { return outputIsTheInput(dir, false); }, 1,
     OutputFile::kKeepsItsBytes, false},
    {"OutputIsALinkToTheInput", [](const fs::path& dir) { return outputIsTheInput(dir, true); }, 1,
     OutputFile::kKeepsItsBytes, false},
    {"StandardOutputAsOutput", standardOutputAsOutput, 0, OutputFile::kNotChecked, false},
    {"Utf16LittleEndianInputIsRefused",
     [](const fs::path& dir) {
       return refusedInput(dir, asUtf16(sampleExport(), false), kUtf16Reason);
     },
     1, OutputFile::kUntouched, true},
    {"Utf16BigEndianInputIsRefused",
     [](const fs::path& dir) {
       return refusedInput(dir, asUtf16(sampleExport(), true), kUtf16Reason);
     },
     1, OutputFile::kUntouched, true},
    {"TabDelimitedInputIsRefused",
     [](const fs::path& dir) { return refusedInput(dir, kTabDelimitedExport, kTabReason); }, 1,
     OutputFile::kUntouched, true},
    {"TabDelimitedInputAfterAMarkIsRefused",
     [](const fs::path& dir) {
       return refusedInput(dir, "\xEF\xBB\xBF" + kTabDelimitedExport, kTabReason);
     },
     1, OutputFile::kUntouched, true},
    {"MedlineInputIsRefused",
     [](const fs::path& dir) { return refusedInput(dir, kMedlineExport, kMedlineReason); }, 1,
     OutputFile::kUntouched, true},
    {"MedlineInputWithCrlfAfterAMarkIsRefused",
     [](const fs::path& dir) {
       std::string crlf;
       for (const char c : kMedlineExport)
         crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
       return refusedInput(dir, "\xEF\xBB\xBF" + crlf, kMedlineReason);
     },
     1, OutputFile::kUntouched, true},
    {"EmptyInputIsRefused",
     [](const fs::path& dir) { return refusedInput(dir, "", kNotAnExportReason); }, 1,
     OutputFile::kUntouched, true},
    {"PdfInputIsRefused",
     [](const fs::path& dir) {
       return refusedInput(dir, "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< >>\nendobj\n",
                           kNotAnExportReason);
     },
     1, OutputFile::kUntouched, true},
    {"CsvInputIsRefused",
     [](const fs::path& dir) {
       return refusedInput(dir, "\"Authors\",\"Title\",\"Year\"\n\"Smith J.\",\"T\",\"2003\"\n",
                           kNotAnExportReason);
     },
     1, OutputFile::kUntouched, true},
    {"RandomBytesWithoutHeaderAreRefused",
     [](const fs::path& dir) { return refusedInput(dir, randomMegabyte(), kNotAnExportReason); }, 1,
     OutputFile::kUntouched, true},
    {"RecordStartCutOffByTheEndIsNoRecord",
     [](const fs::path& dir) { return refusedInput(dir, "notes\nPT J", kNotAnExportReason); }, 1,
     OutputFile::kUntouched, true},
    {"RefusedInputAsItsOwnOutput", refusedInputAsItsOwnOutput, 1, OutputFile::kKeepsItsBytes,
     false},
    {"RecordStartBehindManyBlocks", recordStartBehindManyBlocks, 0, OutputFile::kAppended, true},
    {"ExportAsOutputIsRefused",
     [](const fs::path& dir) { return exportAsOutput(dir, "FN ", true, false); }, 1,
     OutputFile::kKeepsItsBytes, false},
    {"ExportWithMarkAsOutputIsRefused",
     [](const fs::path& dir) {
       return exportAsOutput(dir, std::string("\xEF\xBB\xBF") + "FN ", true, false);
     },
     1, OutputFile::kKeepsItsBytes, false},
    {"ExportStartingWithARecordAsOutputIsRefused",
     [](const fs::path& dir) { return exportAsOutput(dir, "PT ", true, false); }, 1,
     OutputFile::kKeepsItsBytes, false},
    {"TabDelimitedExportAsOutputIsRefused",
     [](const fs::path& dir) { return exportAsOutput(dir, "PT\t", true, false); }, 1,
     OutputFile::kKeepsItsBytes, false},
    {"TabDelimitedExportWithMarkAsOutputIsRefused",
     [](const fs::path& dir) {
       return exportAsOutput(dir, std::string("\xEF\xBB\xBF") + "PT\t", true, false);
     },
     1, OutputFile::kKeepsItsBytes, false},
    {"ExportThroughALinkAsOutputIsRefused",
     [](const fs::path& dir) { return exportAsOutput(dir, "FN ", true, true); }, 1,
     OutputFile::kKeepsItsBytes, false},
    {"ExportAsOutputOfARunWithoutEntriesIsRefused",
     [](const fs::path& dir) { return exportAsOutput(dir, "FN ", false, false); }, 1,
     OutputFile::kKeepsItsBytes, false},
    {"OutputWithTwoMarksBeforeFnIsAppendedTo",
     [](const fs::path& dir) {
       return almostAnExportAsOutput(dir, std::string("\xEF\xBB\xBF\xEF\xBB\xBF") + "FN ISI\n");
     },
     0, OutputFile::kAppended, false},
    {"OutputWithFnWithoutSpaceIsAppendedTo",
     [](const fs::path& dir) { return almostAnExportAsOutput(dir, "FN\n% notes\n"); }, 0,
     OutputFile::kAppended, false},
    {"OutputWithFnAfterASpaceIsAppendedTo",
     [](const fs::path& dir) { return almostAnExportAsOutput(dir, " FN ISI\n"); }, 0,
     OutputFile::kAppended, false},
    {"NoEntryLeavesNoOutputFile", noEntryToWrite, 0, OutputFile::kUntouched, true},
    {"NoEntryIntoAMissingFolderFails", noEntryIntoMissingFolder, 1, OutputFile::kNoSuchFile, false},
    {"OutputIsADanglingLink", outputIsADanglingLink, 1, OutputFile::kNoSuchFile, false},
    {"FullExportAppendedAgainKeepsTheFileAsItWas", fullExportAppendedAgain, 0,
     OutputFile::kKeepsItsBytes, false},
};

struct Case {
  const Row* row;
  bool earlierOutput;  // an output file with kEarlierBytes exists before the run
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.row->name << (c.earlierOutput ? " with earlier output" : " without earlier output");
}

std::vector<Case> allCases() {
  std::vector<Case> cases;
  for (const Row& row : kRows) {
    cases.push_back({&row, false});
    if (row.mayMeetEarlierOutput) cases.push_back({&row, true});
  }
  return cases;
}

class ProcessRun : public ::testing::TestWithParam<Case> {};

// "refloom: 2 entries", "refloom: 1 entry" or "refloom: no entry" for the
// entries `entries` holds, each opening at the start of a line.
std::string summaryStart(const std::string& entries) {
  std::size_t count = entries.starts_with("@") ? 1 : 0;
  for (std::size_t at = entries.find("\n@"); at != std::string::npos;
       at = entries.find("\n@", at + 1)) {
    ++count;
  }
  if (count == 0) return "refloom: no entry";
  return "refloom: " + std::to_string(count) + (count == 1 ? " entry" : " entries");
}

TEST_P(ProcessRun, GivesStatusMessagesAndFilesAsExpected) {
  const Row& row = *GetParam().row;
  const bool earlier = GetParam().earlierOutput;
  TempDir dir;
  const Scene scene = row.setUp(dir.path());
  if (earlier) writeFile(scene.output, kEarlierBytes);
  const std::string before = earlier ? kEarlierBytes : scene.placed;
  // A run that leaves a file as it was does not even touch its time stamp.
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  if (earlier || !scene.placed.empty()) fs::last_write_time(scene.output, longAgo);

  const refloom::testing::ProcessResult run =
      runRefloom(dir.path(), scene.args, scene.stdoutToFullDisk);

  EXPECT_EQ(run.status, row.status);
  if (scene.stderrWanted) {
    EXPECT_EQ(run.err, *scene.stderrWanted);
  } else if (scene.failureNames.empty()) {
    // A run that converts ends with one line of what it wrote, unless quiet.
    const auto options = std::find(scene.args.begin(), scene.args.end(), "--");
    const bool quiet = std::find(scene.args.begin(), options, "-q") != options ||
                       std::find(scene.args.begin(), options, "--quiet") != options;
    if (row.status != 0 || quiet) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_TRUE(run.err.starts_with(summaryStart(scene.entriesWanted))) << run.err;
      EXPECT_NE(run.err.find(" written to "), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    }
  } else {
    const std::string reason = std::string(": ") + std::strerror(scene.failureErrno) + "\n";
    EXPECT_TRUE(run.err.starts_with("refloom: ")) << run.err;
    EXPECT_NE(run.err.find(scene.failureNames), std::string::npos)
        << "stderr does not name " << scene.failureNames << ": " << run.err;
    EXPECT_TRUE(run.err.ends_with(reason))
        << "stderr does not give the reason" << reason << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
  }
  if (!scene.stdoutToFullDisk) {
    // Compared by size first, so a mismatch of megabytes prints briefly.
    ASSERT_EQ(run.out.size(), scene.stdoutWanted.size());
    EXPECT_TRUE(run.out == scene.stdoutWanted);
  }

  const bool exists = fs::exists(scene.output);
  switch (row.outputFile) {
    case OutputFile::kAppended: {
      if (before.empty() && scene.entriesWanted.empty()) {
        EXPECT_FALSE(exists) << "a run without an entry left a file";
        break;
      }
      ASSERT_TRUE(exists);
      const std::string after = readFile(scene.output);
      // Earlier bytes without a last newline get one before the first entry.
      const std::string appended =
          (refloom::testing::lacksLastLineEnd(before) && !scene.entriesWanted.empty() ? "\n" : "") +
          scene.entriesWanted;
      ASSERT_EQ(after.size(), before.size() + appended.size());
      EXPECT_TRUE(std::string_view(after).substr(0, before.size()) == before)
          << "earlier bytes changed";
      EXPECT_TRUE(std::string_view(after).substr(before.size()) == appended)
          << "appended entries differ";
      break;
    }
    case OutputFile::kUntouched:
      ASSERT_EQ(exists, earlier) << "the run created or removed the output file";
      if (earlier) {
        EXPECT_EQ(readFile(scene.output), before);
        EXPECT_EQ(fs::last_write_time(scene.output), longAgo) << "the run wrote to the file";
      }
      break;
    case OutputFile::kCutBack:
      ASSERT_EQ(exists, earlier) << "a file the run created was left behind";
      if (earlier) {
        EXPECT_EQ(readFile(scene.output), before);
      }
      break;
    case OutputFile::kNoSuchFile:
      EXPECT_FALSE(exists);
      break;
    case OutputFile::kKeepsItsBytes:
      EXPECT_EQ(readFile(scene.output), scene.placed);
      EXPECT_EQ(fs::last_write_time(scene.output), longAgo) << "the run wrote to the file";
      break;
    case OutputFile::kNotChecked:
      break;
  }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.row->name) +
         (info.param.earlierOutput ? "WithEarlierOutput" : "WithoutEarlierOutput");
}

INSTANTIATE_TEST_SUITE_P(FailingAndHostileInputs, ProcessRun, ::testing::ValuesIn(allCases()),
                         caseName);

// A directory given as the output keeps whatever it held.
TEST(ProcessRunOutputDirectory, KeepsItsContent) {
  TempDir dir;
  const fs::path output = dir.path() / "out.bib";
  fs::create_directory(output);
  writeFile(output / "inside.txt", kEarlierBytes);
  const refloom::testing::ProcessResult run =
      runRefloom(dir.path(), {placeSample(dir.path()).string(), output.string()}, false);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(fs::is_directory(output));
  EXPECT_EQ(readFile(output / "inside.txt"), kEarlierBytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()), 1);
}

// Standard output appended to an export (`refloom e1.txt /dev/stdout >>
// e2.txt`) is that export as the output: refused, and e2.txt keeps its bytes.
TEST(ProcessRunStandardOutput, AppendedToAnExportIsRefused) {
  TempDir dir;
  const fs::path input = placeSample(dir.path());
  const fs::path other = dir / "e2.txt";
  writeFile(other, sampleExport());
  const std::string command =
      std::string("'") + REFLOOM_BINARY + "' '" + input.string() + "' /dev/stdout >> e2.txt";
  const refloom::testing::ProcessResult run =
      refloom::testing::runProcess({"/bin/sh", "-c", command}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "refloom: cannot write /dev/stdout: it is an export, not a BibTeX file; to convert "
            "several exports into one file, name it with -o\n");
  EXPECT_EQ(readFile(other), sampleExport());
}

// ---------------------------------------------------------- memory limits

// The address sanitizer reserves terabytes of address space as the program
// starts, so under a limit on it a sanitized binary cannot even begin.
using refloom::testing::kAddressSanitized;

// 50,000 small records, then one whose first author has a 40 MB surname:
// its key line and entry opening need memory of their own in the write
// pass, after megabytes of earlier entries have gone to the output file.
std::string exportEndingInAHugeKey() {
  std::string text = kHeader;
  for (int i = 0; i < 50000; ++i) {
    text += "PT J\nAU R" + std::to_string(i) + ", A\nPY 2000\nTI SMALL TITLE\nER\n\n";
  }
  text += "PT J\nAU " + std::string(std::size_t{40} << 20, 'Q') + ", A\nPY 2000\nTI T\nER\n\nEF\n";
  return text;
}

// Runs the conversion under address-space limits from far too small up to
// enough, each 1.2 times the one before. Every run either converts the
// whole export or exits with status 1 and the out-of-memory message, and
// then leaves the earlier output file exactly as it was: entries already
// written are cut back. (The write pass takes less memory than the read
// pass of this export, so the runs that fail fail while reading; a failed
// write after entries are in the file is the closed pipe's and the size
// limit's case.)
// An endless line ends the run at the longest line refloom reads (256
// MiB), well within an address space of 400 MiB; without the bound the run
// would run out of memory instead.
TEST(ProcessRunUnderMemoryLimit, EndlessLineEndsTheRunAtTheBound) {
  if (kAddressSanitized) GTEST_SKIP() << "a sanitized binary cannot start under a memory limit";
  TempDir dir;
  refloom::testing::ProcessSetup setup;
  setup.addressSpaceLimit = std::size_t{400} << 20;
  const refloom::testing::ProcessResult run =
      refloom::testing::runRefloom({"/dev/zero", (dir / "z.bib").string()}, dir.path(), setup);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "refloom: /dev/zero: " + longLineReason(1) + "\n");
  EXPECT_FALSE(fs::exists(dir / "z.bib"));
}

TEST(ProcessRunUnderMemoryLimit, ConvertsOrLeavesTheOutputFileAsItWas) {
  if (kAddressSanitized) GTEST_SKIP() << "a sanitized binary cannot start under a memory limit";
  TempDir dir;
  const fs::path input = dir / "export.txt";
  const fs::path output = dir / "out.bib";
  const std::string text = exportEndingInAHugeKey();
  writeFile(input, text);
  const refloom::testing::Conversion wanted = refloom::testing::convert(text);
  const std::string outOfMemory =
      "refloom: cannot convert " + input.string() + ": " + std::strerror(ENOMEM) + "\n";

  bool converted = false;
  for (double limit = 16 << 20; !converted && limit < 16.0 * (1 << 30); limit *= 1.2) {
    writeFile(output, kEarlierBytes);
    refloom::testing::ProcessSetup setup;
    setup.addressSpaceLimit = static_cast<std::size_t>(limit);
    const refloom::testing::ProcessResult run =
        refloom::testing::runRefloom({input.string(), output.string()}, dir.path(), setup);
    const std::string after = readFile(output);
    const std::string limitNamed = "under a limit of " + std::to_string(setup.addressSpaceLimit);
    if (run.status == 0) {
      converted = true;
      EXPECT_TRUE(run.err.starts_with("refloom: ") &&
                  run.err.find(" written to ") != std::string::npos)
          << limitNamed << run.err;
      EXPECT_TRUE(run.out == wanted.console) << limitNamed;
      // The earlier bytes end without a newline: one comes before the entries.
      ASSERT_EQ(after.size(), kEarlierBytes.size() + 1 + wanted.entries.size()) << limitNamed;
      EXPECT_TRUE(after == kEarlierBytes + "\n" + wanted.entries) << limitNamed;
      continue;
    }
    ASSERT_EQ(run.status, 1) << limitNamed;
    EXPECT_EQ(run.err, outOfMemory) << limitNamed;
    ASSERT_EQ(after.size(), kEarlierBytes.size()) << "output not cut back " << limitNamed;
    EXPECT_EQ(after, kEarlierBytes) << limitNamed;
  }
  EXPECT_TRUE(converted) << "no limit was large enough";
}

}  // namespace
