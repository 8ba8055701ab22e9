// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The platform interface's signals, locks and cores on POSIX systems: the
// ending signals take the output back, flock keeps runs on one file apart,
// and the run may read on every core it is given.
#ifdef __linux__
#include <sched.h>
#endif
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "sys/platform.h"

namespace refloom::platform {

std::size_t usableCores() {
#ifdef __linux__
  // The cores this process may run on, which a container or taskset may
  // make fewer than the machine's.
  cpu_set_t cores;
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) {
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&cores)));
  }
#endif
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<std::size_t>(online) : 1;
}

namespace {

template <typename Call>
int retryingOnInterrupt(Call call) {
  int result = 0;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result < 0 ? errno : 0;
}

}  // namespace

void ignoreWriteSignals() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

int tryLock(int fd) {
  return retryingOnInterrupt([fd] { return ::flock(fd, LOCK_EX | LOCK_NB); });
}

// ------------------------------------------------------------- ending signals

namespace {

// The signals whose default action ends the process. SIGPIPE and SIGXFSZ
// are ignored while a conversion runs, so that a failed write is reported.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

bool isEnding(int signal) {
  for (const int ending : kEndingSignals) {
    if (ending == signal) return true;
  }
#ifdef SIGRTMIN
  if (signal >= SIGRTMIN && signal <= SIGRTMAX) return true;
#endif
  return false;
}

// Every ending signal, real-time ones included, as a set.
sigset_t endingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) sigaddset(&set, signal);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
#endif
  return set;
}

constexpr int kMostSignals = 128;

// What the handler needs, set before it can run.
struct Handling {
  TakeBack* record = nullptr;
  std::string_view restored;
  std::string_view failed;
  bool installed[kMostSignals] = {};
  struct sigaction previous[kMostSignals] = {};
};

Handling handling;

// Room for the handler when the stack itself has overflowed.
alignas(16) char alternateStack[64 * 1024];

void say(std::string_view text) {
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
}

extern "C" void onEndingSignal(int signal) {
  const int savedErrno = errno;
  if (handling.record != nullptr && handling.record->state != TakeBack::kFinished) {
    say(takeBack(*handling.record) == 0 ? handling.restored : handling.failed);
  }
  // End as the signal would have ended the process, so the shell sees it.
  ::signal(signal, SIG_DFL);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  ::raise(signal);
  errno = savedErrno;
}

}  // namespace

EndingSignals::EndingSignals(TakeBack& record, std::string_view restored, std::string_view failed) {
  handling.record = &record;
  handling.restored = restored;
  handling.failed = failed;
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  action.sa_flags = SA_ONSTACK;
  // One signal at a time: a second one waits until the first is done.
  action.sa_mask = endingSet();
  for (int signal = 1; signal < kMostSignals; ++signal) {
    if (!isEnding(signal)) continue;
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0) continue;
    // A signal the caller chose to ignore (nohup, a background job) ends
    // nothing.
    if (previous.sa_handler == SIG_IGN) continue;
    if (::sigaction(signal, &action, &handling.previous[signal]) == 0) {
      handling.installed[signal] = true;
    }
  }
}

EndingSignals::~EndingSignals() {
  for (int signal = 1; signal < kMostSignals; ++signal) {
    if (!handling.installed[signal]) continue;
    ::sigaction(signal, &handling.previous[signal], nullptr);
    handling.installed[signal] = false;
  }
  handling.record = nullptr;
}

SignalsHeld::SignalsHeld() {
  static_assert(sizeof(sigset_t) <= sizeof saved_);
  const sigset_t ending = endingSet();
  sigset_t previous;
  ::sigprocmask(SIG_BLOCK, &ending, &previous);
  std::memcpy(saved_, &previous, sizeof previous);
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

SignalsHeld::~SignalsHeld() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  sigset_t previous;
  std::memcpy(&previous, saved_, sizeof previous);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace refloom::platform
