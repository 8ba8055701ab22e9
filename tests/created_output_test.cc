// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// A new output file stays the run's that created it: runs that meet it
// between its creation and its lock, in either order, runs killed at any
// moment of their start, and the mode the file is created with. The runs
// are stopped between creating and locking by the fault-injection library
// (REFLOOM_STOP_BEFORE_LOCK), which only the tests load: the program
// itself has no pause in it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "test_support.h"

namespace refloom {
namespace {

namespace fs = std::filesystem;
// The child processes and files every test here works with.
using namespace refloom::testing;

// The ways a run creates its output: made without a name and linked once
// locked; on a file system that makes no file without a name, made under a
// name of its own and linked so; on one without links, created and then
// locked.
enum class Creation { kUnnamed, kNamedApart, kTwoSteps };

std::string nameOf(Creation creation) {
  switch (creation) {
    case Creation::kUnnamed:
      return "Unnamed";
    case Creation::kNamedApart:
      return "NamedApart";
    case Creation::kTwoSteps:
      break;
  }
  return "InTwoSteps";
}

// No file of a run's own name is left in `dir`.
void expectNoFileOfARunsOwn(const fs::path& dir) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".refloom-")) << entry.path();
  }
}

// A run in a folder of `dir` converting `input` (in `dir`) into ../out.bib,
// created as `creation` says, stopped before its first lock of a file it
// created or opened when `stopBeforeLock` says so.
Launch runOf(const std::string& input, Creation creation, const char* stopBeforeLock = nullptr) {
  Launch launch = launchOf({"-q", "../" + input, "../out.bib"});
  launch.environment = {std::string("LD_PRELOAD=") + REFLOOM_FAULT_INJECTION};
  if (creation != Creation::kUnnamed) launch.environment.emplace_back("REFLOOM_NO_UNNAMED_FILES=1");
  if (creation == Creation::kTwoSteps) launch.environment.emplace_back("REFLOOM_NO_LINKS=1");
  if (stopBeforeLock != nullptr) {
    launch.environment.push_back(std::string("REFLOOM_STOP_BEFORE_LOCK=") + stopBeforeLock);
  }
  return launch;
}

// Two exports whose keys are the same, so a run appending after the other
// must see the other's keys.
const std::string kFirst = testing::exportOf("PT J\nAU SMITH, J\nTI THE FIRST\nPY 2001\nER\n");
const std::string kSecond = testing::exportOf("PT J\nAU SMITH, J\nTI THE SECOND\nPY 2001\nER\n");
const std::string kRestored = "refloom: interrupted; ../out.bib is as it was\n";

// What the output holds after runs of `inputs`, one after the other.
std::string afterRunsInTurn(const std::vector<std::string>& inputs) {
  TempDir dir;
  fs::create_directory(dir / "a");
  for (const std::string& input : inputs) {
    writeFile(dir / "in.txt", input);
    EXPECT_EQ(run(dir / "a", launchOf({"-q", "../in.txt", "../out.bib"})).status, 0);
  }
  return readFile(dir / "out.bib");
}

// A folder with both exports and a folder for each of two runs.
struct Scene {
  Scene() {
    writeFile(dir / "first.txt", kFirst);
    writeFile(dir / "second.txt", kSecond);
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
  }
  TempDir dir;
};

// Waits until `child` has stopped itself; false when it ended instead.
bool hasStopped(const Child& child) {
  int raw = 0;
  while (::waitpid(child.pid, &raw, WUNTRACED) < 0 && errno == EINTR) {
  }
  return WIFSTOPPED(raw);
}

// Waits until `child`, made to stop before its locks of files it created,
// has stopped before the lock of the file that has the output's name. In
// two steps, that is its second stop: the first is before the lock of the
// file of its own name that cannot be linked.
bool stoppedBeforeItsLock(const Child& child, Creation creation) {
  if (creation == Creation::kTwoSteps) {
    if (!hasStopped(child)) return false;
    ::kill(child.pid, SIGCONT);
  }
  return hasStopped(child);
}

// Lets a stopped run go on, sent `signal` first when it is not 0.
void resume(const Child& child, int signal) {
  if (signal != 0) ::kill(child.pid, signal);
  ::kill(child.pid, SIGCONT);
}

class CreatedOutput : public ::testing::TestWithParam<std::tuple<Creation, bool>> {};

// The creator stops between creating the file and locking it, while
// another run converts into the same name and finishes. Made without the
// output's name, the creator's file is not there yet: the other run makes
// its own,
// and the creator then appends to that. Created in two steps, the other
// run opens the creator's empty file, locks it and fills it: the creator
// then appends after those entries, or, interrupted, leaves them alone.
TEST_P(CreatedOutput, RunFinishingBetweenTheCreationAndTheLockKeepsItsEntries) {
  const auto [creation, interrupted] = GetParam();
  Scene scene;
  const Child creator = start(scene.dir / "a", runOf("first.txt", creation, "created"));
  ASSERT_TRUE(stoppedBeforeItsLock(creator, creation)) << "the run never stopped before its lock";
  const Ended other = run(scene.dir / "b", runOf("second.txt", creation));
  EXPECT_EQ(other.status, 0);
  EXPECT_EQ(other.err, "");
  resume(creator, interrupted ? SIGTERM : 0);
  const Ended ended = wait(creator);
  if (interrupted) {
    EXPECT_EQ(ended.signal, SIGTERM);
    EXPECT_EQ(ended.err, kRestored);
    EXPECT_TRUE(readFile(scene.dir / "out.bib") == afterRunsInTurn({kSecond}));
  } else {
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.err, "");
    EXPECT_TRUE(readFile(scene.dir / "out.bib") == afterRunsInTurn({kSecond, kFirst}));
  }
  expectNoFileOfARunsOwn(scene.dir.path());
}

// A run interrupted between creating the file and locking it, with no
// other run about, leaves no file.
TEST_P(CreatedOutput, RunInterruptedBetweenTheCreationAndTheLockLeavesNoFile) {
  const auto [creation, secondSignal] = GetParam();
  Scene scene;
  const Child creator = start(scene.dir / "a", runOf("first.txt", creation, "created"));
  ASSERT_TRUE(stoppedBeforeItsLock(creator, creation)) << "the run never stopped before its lock";
  const int signal = secondSignal ? SIGINT : SIGTERM;
  resume(creator, signal);
  const Ended ended = wait(creator);
  EXPECT_EQ(ended.signal, signal);
  EXPECT_EQ(ended.err, kRestored);
  EXPECT_FALSE(fs::exists(scene.dir / "out.bib")) << "the interrupted run left its file";
  expectNoFileOfARunsOwn(scene.dir.path());
}

INSTANTIATE_TEST_SUITE_P(Ways, CreatedOutput,
                         ::testing::Combine(::testing::Values(Creation::kUnnamed,
                                                              Creation::kNamedApart,
                                                              Creation::kTwoSteps),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return nameOf(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "Interrupted" : "");
                         });

// An export whose listing is more than a pipe holds, so that a run whose
// listing goes into a pipe nobody reads stays in its write pass, holding
// the lock, until the pipe is read.
const std::string& longExport() {
  static const std::string text = [] {
    std::string records;
    for (int i = 0; i < 20000; ++i) {
      records += "PT J\nAU NAME" + std::to_string(i) + ", J\nTI ON " + std::to_string(i) +
                 "\nPY 2000\nER\n\n";
    }
    return testing::exportOf(records);
  }();
  return text;
}

// Reads `fd` to its end.
void drain(int fd) {
  char bytes[65536];
  while (::read(fd, bytes, sizeof bytes) > 0) {
  }
}

// What happens to the other run that locked the file first.
enum class Other { kFinishes, kIsInterrupted };

class LockedFirstByAnother
    : public ::testing::TestWithParam<std::tuple<Other, bool /*creator interrupted*/>> {};

// Created in two steps, the file may be opened and locked by another run
// before its creator locks it. That run takes it for an empty earlier file
// and fills it; the creator waits its turn. It then appends after the
// other's entries, or finds the file empty again (the other was
// interrupted) and makes it its own; interrupted while it waits, it leaves
// the other's entries alone.
TEST_P(LockedFirstByAnother, CreatorWaitsAndTakesWhatItFinds) {
  const auto [other, creatorInterrupted] = GetParam();
  Scene scene;
  writeFile(scene.dir / "long.txt", longExport());
  const Child creator = start(scene.dir / "a", runOf("first.txt", Creation::kTwoSteps, "created"));
  ASSERT_TRUE(stoppedBeforeItsLock(creator, Creation::kTwoSteps))
      << "the run never stopped before its lock";
  int listing[2];
  ASSERT_EQ(::pipe(listing), 0);
  Launch otherLaunch = runOf("long.txt", Creation::kTwoSteps);
  otherLaunch.args.erase(otherLaunch.args.begin());  // the listing is what holds it up
  otherLaunch.stdoutFd = listing[1];
  const Child locker = start(scene.dir / "b", otherLaunch);
  ::close(listing[1]);
  // The other run holds the lock once it has written entries.
  for (int i = 0; i < 2000 && fs::file_size(scene.dir / "out.bib") == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GT(fs::file_size(scene.dir / "out.bib"), 0U) << "the other run wrote no entry";
  resume(creator, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // to its wait for the lock
  if (creatorInterrupted) ::kill(creator.pid, SIGTERM);
  if (other == Other::kIsInterrupted) ::kill(locker.pid, SIGTERM);
  drain(listing[0]);
  ::close(listing[0]);
  const Ended locked = wait(locker);
  const Ended ended = wait(creator);

  std::vector<std::string> inTurn;
  if (other == Other::kFinishes) {
    EXPECT_EQ(locked.status, 0);
    inTurn.push_back(longExport());
  } else {
    EXPECT_EQ(locked.signal, SIGTERM);
    EXPECT_EQ(locked.err, kRestored);
  }
  if (creatorInterrupted) {
    EXPECT_EQ(ended.signal, SIGTERM);
    EXPECT_EQ(ended.err, kRestored);
  } else {
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.err, "");
    inTurn.push_back(kFirst);
  }
  // Both interrupted: the other run took the empty file for its own, and
  // no run can tell it from one that was there. That is the one case the
  // two steps cannot keep from leaving an empty file.
  if (inTurn.empty()) return;
  EXPECT_TRUE(readFile(scene.dir / "out.bib") == afterRunsInTurn(inTurn));
}

INSTANTIATE_TEST_SUITE_P(Orders, LockedFirstByAnother,
                         ::testing::Combine(::testing::Values(Other::kFinishes,
                                                              Other::kIsInterrupted),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Other::kFinishes
                                                  ? "OtherFinishes"
                                                  : "OtherIsInterrupted") +
                                  (std::get<1>(info.param) ? "CreatorInterrupted" : "");
                         });

// The other run may hold the lock before it has written anything: the
// creator, interrupted then, leaves the file to it.
TEST(LockedFirstByAnother, CreatorInterruptedLeavesTheEmptyFileToTheRunHoldingTheLock) {
  Scene scene;
  const Child creator = start(scene.dir / "a", runOf("first.txt", Creation::kTwoSteps, "created"));
  ASSERT_TRUE(stoppedBeforeItsLock(creator, Creation::kTwoSteps))
      << "the run never stopped before its lock";
  // The test holds the lock here, as the other run would.
  const int holder = ::open((scene.dir / "out.bib").c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  resume(creator, SIGTERM);
  const Ended ended = wait(creator);
  EXPECT_EQ(ended.signal, SIGTERM);
  EXPECT_EQ(ended.err, kRestored);
  EXPECT_TRUE(fs::exists(scene.dir / "out.bib")) << "the creator removed a file another holds";
  ::close(holder);
}

// A new output has the mode the umask leaves of 0666, as any new file has,
// whichever way it is created.
TEST(CreatedOutputMode, IsWhatTheUmaskLeaves) {
  for (const Creation creation : {Creation::kUnnamed, Creation::kNamedApart, Creation::kTwoSteps}) {
    for (const int umask : {022, 077, 002}) {
      SCOPED_TRACE(nameOf(creation) + " umask " + std::to_string(umask));
      Scene scene;
      Launch launch = runOf("first.txt", creation);
      launch.umask = umask;
      EXPECT_EQ(run(scene.dir / "a", launch).status, 0);
      struct stat info {};
      ASSERT_EQ(::stat((scene.dir / "out.bib").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0666U & ~static_cast<unsigned>(umask));
    }
  }
}

// ------------------------------------------------------ many runs at once

// How many times the eight runs are started: REFLOOM_RACE_TRIALS (2,000
// in the test race.many_runs of tests/race.cmake), or 200.
int raceTrials() {
  const char* trials = std::getenv("REFLOOM_RACE_TRIALS");
  return trials != nullptr ? std::atoi(trials) : 200;
}

constexpr int kRuns = 8;

// Eight runs start together into a new output, each with an export of its
// own; four of them, chosen at random, get SIGTERM or SIGINT within 4 ms of
// their start. In every other trial the four others have nothing to write.
// Whatever the timing: a run that says the file is as it was added nothing
// to it, every run that finished has its entries in it whole and once, the
// file holds nothing else, and no file is left when it would hold nothing.
TEST(ManyRuns, IntoANewOutputWithHalfKilledLeaveNoFileAndNoFalseMessage) {
  std::array<std::string, kRuns> entries;
  TempDir dir;
  for (int i = 0; i < kRuns; ++i) {
    const std::string input =
        testing::exportOf("PT J\nAU NAME" + std::string(1, 'A' + i) + ", J\nTI RUN " +
                          std::to_string(i) + "\nPY 2000\nER\n");
    writeFile(dir / ("in" + std::to_string(i) + ".txt"), input);
    entries[i] = testing::convert(input).entries;
    fs::create_directory(dir / ("r" + std::to_string(i)));
  }
  writeFile(dir / "none.txt", testing::exportOf(""));
  std::mt19937 random(2026);
  const int trials = raceTrials();
  int leftEmpty = 0;
  int falseMessages = 0;
  for (int trial = 0; trial < trials; ++trial) {
    std::array<int, kRuns> order{0, 1, 2, 3, 4, 5, 6, 7};
    std::shuffle(order.begin(), order.end(), random);
    std::array<bool, kRuns> killed{};
    for (int i = 0; i < kRuns / 2; ++i) killed[order[i]] = true;
    const bool othersWrite = trial % 2 == 1;
    std::array<Child, kRuns> children;
    std::array<std::chrono::steady_clock::time_point, kRuns> started;
    for (int i = 0; i < kRuns; ++i) {
      const std::string input =
          killed[i] || othersWrite ? "../in" + std::to_string(i) + ".txt" : "../none.txt";
      started[i] = std::chrono::steady_clock::now();
      children[i] = start(dir / ("r" + std::to_string(i)), launchOf({"-q", input, "../o.bib"}));
    }
    std::vector<std::pair<std::chrono::steady_clock::time_point, int>> kills;
    for (int i = 0; i < kRuns; ++i) {
      if (killed[i]) kills.emplace_back(started[i] + std::chrono::microseconds(random() % 4001), i);
    }
    std::sort(kills.begin(), kills.end());
    std::array<int, kRuns> signals{};
    for (const auto& [when, i] : kills) {
      std::this_thread::sleep_until(when);
      signals[i] = random() % 2 == 0 ? SIGTERM : SIGINT;
      ::kill(children[i].pid, signals[i]);
    }

    std::array<Ended, kRuns> ended;
    for (int i = 0; i < kRuns; ++i) ended[i] = wait(children[i]);
    const std::string output = readFile(dir / "o.bib");
    std::array<bool, kRuns> present{};
    for (std::size_t at = 0; at < output.size();) {
      int found = -1;
      for (int i = 0; i < kRuns && found < 0; ++i) {
        if (!present[i] && output.compare(at, entries[i].size(), entries[i]) == 0) found = i;
      }
      ASSERT_GE(found, 0) << "trial " << trial << ": o.bib holds what no run wrote: " << output;
      present[found] = true;
      at += entries[found].size();
    }
    for (int i = 0; i < kRuns; ++i) {
      SCOPED_TRACE("trial " + std::to_string(trial) + " run " + std::to_string(i));
      if (!killed[i]) {
        EXPECT_EQ(ended[i].status, 0);
        EXPECT_EQ(ended[i].err, "");
        EXPECT_EQ(present[i], othersWrite) << "a finished run's entries are missing";
        continue;
      }
      // Killed before its output was open or after it was closed, a run
      // says nothing; in between it takes its entries back and says so.
      EXPECT_TRUE(ended[i].signal == signals[i] || ended[i].status == 0);
      if (ended[i].err.empty()) continue;
      EXPECT_EQ(ended[i].err, "refloom: interrupted; ../o.bib is as it was\n");
      if (present[i]) ++falseMessages;
    }
    if (fs::exists(dir / "o.bib") && output.empty()) ++leftEmpty;
    std::error_code ignored;
    fs::remove(dir / "o.bib", ignored);
  }
  EXPECT_EQ(leftEmpty, 0) << "of " << trials << " trials, empty files left";
  EXPECT_EQ(falseMessages, 0) << "of " << trials << " trials, runs said what was not so";
}

}  // namespace
}  // namespace refloom
