// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Runs that stop half way: signals during the write pass, a closed pipe, a
// file size limit, closed standard descriptors, runs appending to one file
// at once, and closes and cut-backs that fail. Whatever happens, the output
// file holds what it held before or the run's whole entries, never a part.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "test_support.h"

namespace refloom {
namespace {

namespace fs = std::filesystem;
using testing::Child;
using testing::Ended;
using testing::Launch;
using testing::launchOf;
using testing::readFile;
using testing::run;
using testing::start;
using testing::TempDir;
using testing::wait;
using testing::writeFile;

// An export whose write pass takes a while: 170,000 small records, whose
// key listing is far more than a pipe holds, and over 8 MiB, so that its
// parts are read side by side on several threads.
constexpr int kLargeExportRecords = 170000;
const std::string& largeExport() {
  static const std::string text = [] {
    std::string out = testing::header();
    for (int i = 0; i < kLargeExportRecords; ++i) {
      out += "PT J\nAU NAME" + std::to_string(i % 997) + ", J\nTI A TITLE ABOUT " +
             std::to_string(i) + "\nPY 2000\nER\n\n";
    }
    return out + "EF\n";
  }();
  return text;
}

// What the output file held before: it must survive every failed run.
const std::string kEarlier = "@article { kept1999,\n     Title = {Written Before}\n}\n\n";

// The output file after a run that failed or was interrupted: as before, and
// absent when there was nothing before.
void expectAsBefore(const fs::path& output, bool earlier) {
  if (earlier) {
    EXPECT_EQ(readFile(output), kEarlier);
  } else {
    EXPECT_FALSE(fs::exists(output)) << "the run left the file it created";
  }
}

// Waits until `path` has grown past `size`, or a few seconds have passed.
bool grewPast(const fs::path& path, std::uintmax_t size) {
  for (int i = 0; i < 2000; ++i) {
    std::error_code ignored;
    if (fs::exists(path) && fs::file_size(path, ignored) > size) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class Interrupted : public ::testing::TestWithParam<std::tuple<int, bool>> {};

// The listing goes into a pipe nobody reads, so the run stops in its write
// pass with entries already in the file; then the signal comes.
TEST_P(Interrupted, DuringTheWritePassLeavesTheOutputAsItWas) {
  const auto [signal, earlier] = GetParam();
  TempDir dir;
  writeFile(dir / "big.txt", largeExport());
  if (earlier) writeFile(dir / "out.bib", kEarlier);
  int listing[2];
  ASSERT_EQ(::pipe(listing), 0);
  const Child child = start(dir.path(), launchOf({"big.txt", "out.bib"}, listing[1]));
  ::close(listing[1]);
  ASSERT_TRUE(grewPast(dir / "out.bib", earlier ? kEarlier.size() : 0))
      << "the run wrote no entry before its listing filled the pipe";
  ::kill(child.pid, signal);
  const Ended ended = wait(child);
  ::close(listing[0]);
  EXPECT_EQ(ended.signal, signal);
  EXPECT_EQ(ended.err, "refloom: interrupted; out.bib is as it was\n");
  expectAsBefore(dir / "out.bib", earlier);
}

// Several exports in one run are one transaction: stopped while it writes
// the entries of the later inputs, the run takes back those of the earlier
// ones too.
TEST(InterruptedSeveralInputs, LeaveTheOutputAsItWas) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "with earlier output" : "without earlier output");
    TempDir dir;
    writeFile(dir / "big.txt", largeExport());
    writeFile(dir / "small.txt",
              "FN ISI Export Format\nVR 1.0\nPT J\nAU FIRST, A\nTI Only\nPY 1999\nER\n\nEF\n");
    if (earlier) writeFile(dir / "out.bib", kEarlier);
    int listing[2];
    ASSERT_EQ(::pipe(listing), 0);
    const Child child =
        start(dir.path(), launchOf({"-o", "out.bib", "small.txt", "big.txt"}, listing[1]));
    ::close(listing[1]);
    ASSERT_TRUE(grewPast(dir / "out.bib", earlier ? kEarlier.size() : 0))
        << "the run wrote no entry before its listing filled the pipe";
    ::kill(child.pid, SIGTERM);
    const Ended ended = wait(child);
    ::close(listing[0]);
    EXPECT_EQ(ended.signal, SIGTERM);
    EXPECT_EQ(ended.err, "refloom: interrupted; out.bib is as it was\n");
    expectAsBefore(dir / "out.bib", earlier);
  }
}

// Every signal whose default action ends the process, the fault signals
// (which end it by their default action after the take-back) among them.
INSTANTIATE_TEST_SUITE_P(
    Signals, Interrupted,
    ::testing::Combine(::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
                                         SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGRTMIN + 1,
                                         SIGRTMAX, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
                                         SIGTRAP, SIGSYS),
                       ::testing::Bool()),
    [](const auto& info) {
      const int signal = std::get<0>(info.param);
      const char* name = sigabbrev_np(signal);
      return (name != nullptr ? std::string(name) : "RT" + std::to_string(signal - SIGRTMIN)) +
             (std::get<1>(info.param) ? "WithEarlierOutput" : "");
    });

// Runs that fail part way, each with the message it must give.
struct CutOffRun {
  const char* name;
  std::function<Launch()> launch;  // the run, on big.txt into out.bib
  const char* err;
};

// `refloom big.txt out.bib | head -1`: the reader is gone.
Launch withClosedPipe() {
  int listing[2];
  if (::pipe(listing) != 0) return launchOf({"big.txt", "out.bib"});
  ::close(listing[0]);
  return launchOf({"big.txt", "out.bib"}, listing[1]);
}

Launch underFileSizeLimit() {
  Launch launch = launchOf({"big.txt", "out.bib"});
  launch.fileSizeLimit = 1 << 20;
  return launch;
}

// A close that fails (as on a full quota or a network file system) takes the
// entries back like any failed write.
Launch withFailingClose() {
  Launch launch = launchOf({"-q", "big.txt", "out.bib"});
  launch.environment = {std::string("LD_PRELOAD=") + REFLOOM_FAULT_INJECTION,
                        "REFLOOM_FAIL_CLOSE=out.bib"};
  return launch;
}

const CutOffRun kCutOffRuns[] = {
    {"ClosedPipe", withClosedPipe, "refloom: cannot write standard output: Broken pipe\n"},
    {"FileSizeLimit", underFileSizeLimit, "refloom: cannot write out.bib: File too large\n"},
    {"FailingClose", withFailingClose, "refloom: cannot write out.bib: Input/output error\n"},
};

class CutOff : public ::testing::TestWithParam<std::tuple<const CutOffRun*, bool>> {};

TEST_P(CutOff, IsAFailedWriteThatTakesTheEntriesBack) {
  const auto [cutOff, earlier] = GetParam();
  TempDir dir;
  writeFile(dir / "big.txt", largeExport());
  if (earlier) writeFile(dir / "out.bib", kEarlier);
  const Launch launch = cutOff->launch();
  const Ended ended = run(dir.path(), launch);
  if (launch.stdoutFd >= 0) ::close(launch.stdoutFd);
  EXPECT_EQ(ended.signal, 0);
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.err, cutOff->err);
  expectAsBefore(dir / "out.bib", earlier);
}

INSTANTIATE_TEST_SUITE_P(Runs, CutOff,
                         ::testing::Combine(::testing::Values(&kCutOffRuns[0], &kCutOffRuns[1],
                                                              &kCutOffRuns[2]),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)->name) +
                                  (std::get<1>(info.param) ? "WithEarlierOutput" : "");
                         });

// A cut-back that fails too (an append-only file, say) is reported.
TEST(FailingCutBack, IsReported) {
  TempDir dir;
  writeFile(dir / "export.txt", largeExport());
  for (const bool failedClose : {true, false}) {
    writeFile(dir / "out.bib", kEarlier);
    Launch launch = launchOf({"-q", "export.txt", "out.bib"});
    launch.environment = {std::string("LD_PRELOAD=") + REFLOOM_FAULT_INJECTION,
                          "REFLOOM_FAIL_TRUNCATE=1"};
    std::string cause = "refloom: cannot write out.bib: Input/output error\n";
    if (failedClose) {
      launch.environment.emplace_back("REFLOOM_FAIL_CLOSE=out.bib");
    } else {
      launch.stdoutFd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      cause = "refloom: cannot write standard output: No space left on device\n";
    }
    const Ended ended = run(dir.path(), launch);
    if (launch.stdoutFd >= 0) ::close(launch.stdoutFd);
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.err, cause + "refloom: cannot restore out.bib: Operation not permitted\n");
  }
}

// An export whose entries are more than a run keeps in memory: they are
// put aside in a scratch file beside the output until they are written.
const std::string& exportPutAside() {
  static const std::string text = [] {
    std::string out = testing::header();
    for (int i = 0; i < 24; ++i) {
      out += "PT J\nAU NAME" + std::to_string(i % 5) + ", J\nTI TITLE " + std::to_string(i) +
             "\nAB " + std::string(std::size_t{1} << 20, static_cast<char>('a' + i)) +
             "\nPY 2000\nER\n\n";
    }
    return out + "EF\n";
  }();
  return text;
}

// The entries come back byte for byte as a run that keeps them in memory
// writes them, and the scratch file leaves nothing behind, with a file
// system that makes files without a name and with one that cannot.
TEST(EntriesPutAside, AreWrittenAsTheyWereAndLeaveNothingBehind) {
  const std::string entries = testing::convert(exportPutAside()).entries;
  ASSERT_GT(entries.size(), std::size_t{20} << 20);
  for (const bool unnamed : {true, false}) {
    TempDir dir;
    writeFile(dir / "export.txt", exportPutAside());
    Launch launch = launchOf({"-q", "export.txt", "out.bib"});
    if (!unnamed) {
      launch.environment = {std::string("LD_PRELOAD=") + REFLOOM_FAULT_INJECTION,
                            "REFLOOM_NO_UNNAMED_FILES=1"};
    }
    const Ended ended = run(dir.path(), launch);
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_TRUE(readFile(dir / "out.bib") == entries) << "unnamed " << unnamed;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".stderr", ".stdout", "export.txt", "out.bib"}));
  }
}

// Entries that cannot be read back fail the run, which takes its output back.
TEST(EntriesPutAside, ThatCannotBeReadBackFailTheRun) {
  for (const bool earlier : {false, true}) {
    TempDir dir;
    writeFile(dir / "export.txt", exportPutAside());
    if (earlier) writeFile(dir / "out.bib", kEarlier);
    Launch launch = launchOf({"-q", "export.txt", "out.bib"});
    launch.environment = {std::string("LD_PRELOAD=") + REFLOOM_FAULT_INJECTION,
                          "REFLOOM_FAIL_SCRATCH_READ=1"};
    const Ended ended = run(dir.path(), launch);
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.err,
              "refloom: out.bib: cannot read back the entries put aside in a scratch file: "
              "Input/output error\n");
    expectAsBefore(dir / "out.bib", earlier);
  }
}

// `refloom x out >&-`: nothing of the listing may land in the output file.
TEST(ClosedDescriptors, AreOpenedOnDevNullFirst) {
  const std::string input = testing::exportOf("PT J\nAU SMITH, J\nPY 2001\nER\n");
  const std::string entry = testing::convert(input).entries;
  for (const std::vector<int>& closed :
       {std::vector<int>{STDOUT_FILENO}, std::vector<int>{STDIN_FILENO, STDOUT_FILENO},
        std::vector<int>{STDOUT_FILENO, STDERR_FILENO}}) {
    TempDir dir;
    writeFile(dir / "export.txt", input);
    Launch launch = launchOf({"export.txt", "out.bib"});
    launch.closedDescriptors = closed;
    const Ended ended = run(dir.path(), launch);
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(readFile(dir / "out.bib"), entry);
  }
}

// The output file after `runs` runs of the large export, one after the
// other, into a file holding kEarlier.
std::string afterRunsInTurn(int runs) {
  TempDir dir;
  writeFile(dir / "export.txt", largeExport());
  writeFile(dir / "out.bib", kEarlier);
  for (int i = 0; i < runs; ++i) {
    EXPECT_EQ(run(dir.path(), launchOf({"-q", "export.txt", "out.bib"})).status, 0);
  }
  return readFile(dir / "out.bib");
}

// Starts `first` (whose status must be `firstStatus`) and a plain run at the
// same time, both appending the large export to one file holding kEarlier;
// the file must then hold `want`. Five rounds, as the order varies.
void raceTwoRuns(const Launch& first, int firstStatus, const std::string& want) {
  for (int round = 0; round < 5; ++round) {
    TempDir dir;
    writeFile(dir / "export.txt", largeExport());
    writeFile(dir / "out.bib", kEarlier);
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    const Child one = start(dir / "a", first);
    const Child other = start(dir / "b", launchOf({"-q", "../export.txt", "../out.bib"}));
    EXPECT_EQ(wait(one).status, firstStatus);
    EXPECT_EQ(wait(other).status, 0);
    ASSERT_TRUE(readFile(dir / "out.bib") == want) << "round " << round;
  }
}

// Runs appending to one file take turns: the result is exactly that of the
// same runs one after the other.
TEST(ConcurrentRuns, TakeTurns) {
  raceTwoRuns(launchOf({"-q", "../export.txt", "../out.bib"}), 0, afterRunsInTurn(2));
}

// A run that fails while another appends takes back only its own entries.
TEST(ConcurrentRuns, FailedRunTakesBackOnlyItsOwn) {
  Launch failing = launchOf({"-q", "../export.txt", "../out.bib"});
  failing.stdoutFd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  raceTwoRuns(failing, 1, afterRunsInTurn(1));
  ::close(failing.stdoutFd);
}

// ------------------------------------------------------------ early ends

// The address sanitizer's allocator cannot be replaced by a preloaded one.
using testing::kAddressSanitized;

// The large export's run into out.bib under a planted fault.
Launch withFault(const char* library, const std::string& variable) {
  Launch launch = launchOf({"-q", "big.txt", "out.bib"});
  launch.environment = {std::string("LD_PRELOAD=") + library, variable};
  return launch;
}

// A signal that comes once the output is complete and closed finds nothing
// to take back and says nothing; the entries stay.
TEST(EarlyEnd, SignalAfterTheOutputIsClosedChangesNothingAndSaysNothing) {
  const std::string entries = testing::convert(largeExport()).entries;
  for (const bool earlier : {false, true}) {
    TempDir dir;
    writeFile(dir / "big.txt", largeExport());
    if (earlier) writeFile(dir / "out.bib", kEarlier);
    const Ended ended =
        run(dir.path(), withFault(REFLOOM_FAULT_INJECTION, "REFLOOM_SIGNAL_AFTER_CLOSE=out.bib"));
    EXPECT_EQ(ended.signal, SIGTERM);
    EXPECT_EQ(ended.err, "");
    EXPECT_TRUE(readFile(dir / "out.bib") == (earlier ? kEarlier : "") + entries)
        << "earlier output " << earlier;
  }
}

// A signal right after the output file is created still finds it known to
// the take-back: no empty file is left behind.
TEST(EarlyEnd, SignalRightAfterCreatingTheOutputRemovesIt) {
  TempDir dir;
  writeFile(dir / "big.txt", largeExport());
  const Ended ended =
      run(dir.path(), withFault(REFLOOM_FAULT_INJECTION, "REFLOOM_SIGNAL_AFTER_CREATE=out.bib"));
  EXPECT_EQ(ended.signal, SIGTERM);
  EXPECT_EQ(ended.err, "refloom: interrupted; out.bib is as it was\n");
  expectAsBefore(dir / "out.bib", false);
}

// Memory that runs out as soon as the output is open, and stays out while
// the run fails: the one message, status 1, the output as it was.
TEST(EarlyEnd, NoMemoryOnceTheOutputIsOpenLeavesItAsItWas) {
  if (kAddressSanitized) GTEST_SKIP() << "the sanitizer's allocator cannot be replaced";
  for (const bool earlier : {false, true}) {
    TempDir dir;
    writeFile(dir / "big.txt", largeExport());
    // Nothing was written, so not even the time stamp changes: make and
    // latexmk would rebuild on a new one.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    if (earlier) {
      writeFile(dir / "out.bib", kEarlier);
      fs::last_write_time(dir / "out.bib", longAgo);
    }
    const Ended ended = run(
        dir.path(), withFault(REFLOOM_MEMORY_EXHAUSTION, "REFLOOM_NO_MEMORY_AFTER_OPEN=out.bib"));
    EXPECT_EQ(ended.signal, 0);
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.err, "refloom: cannot convert big.txt: Cannot allocate memory\n");
    expectAsBefore(dir / "out.bib", earlier);
    if (earlier) {
      EXPECT_EQ(fs::last_write_time(dir / "out.bib"), longAgo) << "the time stamp changed";
    }
  }
}

// Holds the lock on `dir`/out.bib, as another run would, while a run of the
// small export waits for it; lets go once `stillHeld` returns false.
Ended runBehindAHeldLock(const TempDir& dir, bool quiet,
                         const std::function<bool(const Child&)>& stillHeld) {
  writeFile(dir / "export.txt", testing::exportOf("PT J\nAU SMITH, J\nPY 2001\nER\n"));
  writeFile(dir / "out.bib", kEarlier);
  const int holder = ::open((dir / "out.bib").c_str(), O_RDWR | O_CLOEXEC);
  EXPECT_EQ(::flock(holder, LOCK_EX), 0);
  std::vector<std::string> args{"export.txt", "out.bib"};
  if (quiet) args.insert(args.begin(), "-q");
  const Child child = start(dir.path(), launchOf(args));
  while (stillHeld(child)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::close(holder);
  return wait(child);
}

const std::string kWaiting = "refloom: waiting for another run to finish with out.bib\n";

// A wait of more than a second is told once, while it lasts.
TEST(EarlyEnd, WaitingForAnotherRunIsToldOnce) {
  TempDir dir;
  bool told = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const Ended ended = runBehindAHeldLock(dir, false, [&](const Child& child) {
    told = readFile(child.errFile) == kWaiting;
    // Well past the message, so a second one would show.
    if (told) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return !told && std::chrono::steady_clock::now() < until;
  });
  EXPECT_TRUE(told) << "nothing was said while the run waited";
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.err, kWaiting + "refloom: 1 entry written to out.bib\n");
}

// A short wait says nothing, and -q silences a long one.
TEST(EarlyEnd, ShortOrQuietWaitsSayNothing) {
  for (const bool quiet : {false, true}) {
    TempDir dir;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(quiet ? 2500 : 300);
    const Ended ended = runBehindAHeldLock(
        dir, quiet, [&](const Child&) { return std::chrono::steady_clock::now() < until; });
    EXPECT_EQ(ended.status, 0);
    // Only the line that ends every run that is not quiet.
    EXPECT_EQ(ended.err, quiet ? "" : "refloom: 1 entry written to out.bib\n") << "quiet " << quiet;
  }
}

// Starts a run of the large export into out.bib in `dir` whose listing goes
// into a pipe nobody reads, and sends it `signal` once it has written entries.
Ended interruptedInItsWritePass(const fs::path& dir, int signal) {
  writeFile(dir / "big.txt", largeExport());
  int listing[2];
  if (::pipe(listing) != 0) return {};
  const Child child = start(dir, launchOf({"big.txt", "out.bib"}, listing[1]));
  ::close(listing[1]);
  EXPECT_TRUE(grewPast(dir / "out.bib", 0)) << "the run wrote no entry";
  ::kill(child.pid, signal);
  const Ended ended = wait(child);
  ::close(listing[0]);
  return ended;
}

// Starts a run of the large export into a new out.bib in `dir`, with
// `ignored` ignored from its start, whose listing goes into a pipe nobody
// reads yet (its reading end in `listing`); returns once it has written
// entries.
Child startHeldInItsWritePass(const fs::path& dir, const std::vector<int>& ignored, int& listing) {
  writeFile(dir / "big.txt", largeExport());
  int ends[2];
  if (::pipe(ends) != 0) return {};
  Launch launch = launchOf({"big.txt", "out.bib"}, ends[1]);
  launch.ignoredSignals = ignored;
  const Child child = start(dir, launch);
  ::close(ends[1]);
  listing = ends[0];
  EXPECT_TRUE(grewPast(dir / "out.bib", 0)) << "the run wrote no entry";
  return child;
}

// A created output that someone else removed before the interruption is
// as it was (there was none): there is nothing to restore.
TEST(CreatedOutputRemoved, BeforeAnInterruptionIsAsItWas) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    TempDir dir;
    int listing = -1;
    const Child child = startHeldInItsWritePass(dir.path(), {}, listing);
    fs::remove(dir / "out.bib");
    ::kill(child.pid, signal);
    const Ended ended = wait(child);
    ::close(listing);
    EXPECT_EQ(ended.signal, signal);
    EXPECT_EQ(ended.err, "refloom: interrupted; out.bib is as it was\n");
    EXPECT_FALSE(fs::exists(dir / "out.bib"));
  }
}

// A signal ignored when the run starts (as under nohup, or SIGINT for a
// background job) stays ignored: sent while the run writes, it ends
// nothing, and the run finishes with all its entries.
TEST(IgnoredSignal, SentDuringTheRunChangesNothing) {
  const std::string entries = testing::convert(largeExport()).entries;
  for (const int signal : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    TempDir dir;
    int listing = -1;
    const Child child = startHeldInItsWritePass(dir.path(), {signal}, listing);
    ::kill(child.pid, signal);
    // Time for the signal to arrive before the run may go on.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char bytes[65536];
    while (::read(listing, bytes, sizeof bytes) > 0) {
    }
    ::close(listing);
    const Ended ended = wait(child);
    EXPECT_EQ(ended.signal, 0);
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.err,
              "refloom: " + std::to_string(kLargeExportRecords) + " entries written to out.bib\n");
    EXPECT_TRUE(readFile(dir / "out.bib") == entries) << "the entries are not whole";
  }
}

// An output that existed but was empty is an earlier file like any other:
// an interruption cuts it back to empty, and neither removes it nor leaves
// a part of the entries in it.
TEST(EmptyEarlierOutput, InterruptionCutsItBackToEmpty) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    TempDir dir;
    writeFile(dir / "out.bib", "");
    const Ended ended = interruptedInItsWritePass(dir.path(), signal);
    EXPECT_EQ(ended.signal, signal);
    EXPECT_EQ(ended.err, "refloom: interrupted; out.bib is as it was\n");
    EXPECT_TRUE(fs::exists(dir / "out.bib")) << "the run removed a file it did not create";
    EXPECT_EQ(readFile(dir / "out.bib"), "");
  }
}

// The same for runs that fail part way.
TEST(EmptyEarlierOutput, FailedRunCutsItBackToEmpty) {
  for (const CutOffRun& cutOff : kCutOffRuns) {
    SCOPED_TRACE(cutOff.name);
    TempDir dir;
    writeFile(dir / "big.txt", largeExport());
    writeFile(dir / "out.bib", "");
    const Launch launch = cutOff.launch();
    const Ended ended = run(dir.path(), launch);
    if (launch.stdoutFd >= 0) ::close(launch.stdoutFd);
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.err, cutOff.err);
    EXPECT_TRUE(fs::exists(dir / "out.bib")) << "the run removed a file it did not create";
    EXPECT_EQ(readFile(dir / "out.bib"), "");
  }
}

// Waits until process `pid` holds `file` open, or a few seconds have passed.
bool holdsOpen(pid_t pid, const fs::path& file) {
  const fs::path wanted = fs::canonical(file);
  const fs::path descriptors = fs::path("/proc") / std::to_string(pid) / "fd";
  for (int i = 0; i < 2000; ++i) {
    std::error_code ignored;
    for (const fs::directory_entry& fd : fs::directory_iterator(descriptors, ignored)) {
      if (fs::read_symlink(fd.path(), ignored) == wanted) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// A run that opened the file another run created, and waits for its lock,
// while that run is interrupted and removes the file: appending to the
// removed file would lose every entry, so the waiting run makes the file
// anew and writes into that.
TEST(ConcurrentRuns, RunMeetingARemovedFileMakesItAnew) {
  TempDir dir;
  writeFile(dir / "export.txt", largeExport());
  fs::create_directory(dir / "a");
  fs::create_directory(dir / "b");
  int listing[2];
  ASSERT_EQ(::pipe(listing), 0);
  const Child first = start(dir / "a", launchOf({"../export.txt", "../out.bib"}, listing[1]));
  ::close(listing[1]);
  ASSERT_TRUE(grewPast(dir / "out.bib", 0)) << "the first run wrote no entry";
  const Child second = start(dir / "b", launchOf({"-q", "../export.txt", "../out.bib"}));
  const bool met = holdsOpen(second.pid, dir / "out.bib");
  ::kill(first.pid, SIGTERM);
  const Ended interrupted = wait(first);
  ::close(listing[0]);
  const Ended waited = wait(second);
  ASSERT_TRUE(met) << "the second run never opened the first run's file";
  EXPECT_EQ(interrupted.signal, SIGTERM);
  EXPECT_EQ(waited.status, 0);
  EXPECT_EQ(waited.err, "");
  EXPECT_TRUE(readFile(dir / "out.bib") == testing::convert(largeExport()).entries)
      << "out.bib does not hold exactly the second run's entries";
}

}  // namespace
}  // namespace refloom
