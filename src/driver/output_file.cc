// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "driver/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <utility>

#include "record/page_buffer.h"

namespace refloom {

namespace {

int retryingOnInterrupt(int (*call)(int, int), int fd, int argument) {
  int result = 0;
  do {
    result = call(fd, argument);
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace

OutputFile::OutputFile(std::string name) : name_(std::move(name)) {
  while (!openAndLock()) {
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::openAndLock() {
  fd_ = ::open(name_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  created_ = false;
  if (fd_ < 0 && errno == ENOENT) {
    fd_ = ::open(name_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created_ = fd_ >= 0;
    // Someone else created it in between: open theirs.
    if (fd_ < 0 && errno == EEXIST) return false;
  }
  if (fd_ < 0) {
    openError_ = errno;
    return true;
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    device_ = info.st_dev;
    inode_ = info.st_ino;
    return true;  // a device or pipe: nothing to lock or take back
  }
  // Runs appending to one file take turns. Where the file system has no
  // locks, the run goes on without.
  [[maybe_unused]] const int locked = retryingOnInterrupt(::flock, fd_, LOCK_EX);
  // The run that held the lock may have removed the file it created, or the
  // name may point elsewhere now: then this is not the file to append to.
  struct stat named {};
  if (::fstat(fd_, &info) != 0 || info.st_nlink == 0 || ::stat(name_.c_str(), &named) != 0 ||
      named.st_dev != info.st_dev || named.st_ino != info.st_ino) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  device_ = info.st_dev;
  inode_ = info.st_ino;
  originalSize_ = info.st_size;
  // A file this run created but found filled (by a run that locked it first)
  // counts as an earlier file; taking back then means cutting back.
  if (created_ && originalSize_ > 0) created_ = false;
  return true;
}

bool OutputFile::isSameFileAs(int fd) const {
  struct stat info {};
  return fd_ >= 0 && ::fstat(fd, &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

int OutputFile::readKeys(KeySet& keys) const {
  const int file = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return errno;
  EntryKeyScanner scanner(keys);
  // Blocks small enough to stay in the cache between the system's copy and
  // the scan.
  PageBuffer block(std::size_t{128} << 10);
  int error = 0;
  // Only what the file held before the run: this run's entries are not there
  // yet, and the lock keeps others out.
  for (off_t at = 0; at < originalSize_;) {
    const auto wanted = static_cast<std::size_t>(std::min<off_t>(originalSize_ - at, static_cast<off_t>(block.size())));
    const ssize_t got = ::pread(file, block.data(), wanted, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = got < 0 ? errno : 0;
      break;
    }
    scanner.feed({block.data(), static_cast<std::size_t>(got)});
    at += got;
  }
  scanner.finish();
  ::close(file);
  return error;
}

int OutputFile::takeBack() {
  if (fd_ < 0 || originalSize_ < 0) return 0;
  if (created_) return ::unlink(name_.c_str()) == 0 ? 0 : errno;
  return ::ftruncate(fd_, originalSize_) == 0 ? 0 : errno;
}

void OutputFile::close(int& closeError, int& restoreError) {
  closeError = 0;
  restoreError = 0;
  if (fd_ < 0) return;
  // A second descriptor of the same open file keeps the lock, and a way to
  // take the entries back, past a close that fails.
  const int spare = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (::close(fd_) != 0) closeError = errno;
  fd_ = spare;
  if (closeError != 0) restoreError = takeBack();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// ------------------------------------------------------------ interruptions

namespace {

// What the signal handler needs, set up before it can run. Only plain data
// and system calls that are safe in a handler.
struct Interruption {
  volatile std::sig_atomic_t watching = 0;
  int fd = -1;
  off_t size = -1;
  bool created = false;
  std::string path;
  std::string restoredMessage;
  std::string failedMessage;
};

Interruption interruption;

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(kInterruptions)];

void say(const std::string& message) {
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
}

extern "C" void onInterruption(int signal) {
  bool restored = true;
  if (interruption.watching) {
    if (interruption.created) {
      restored = ::unlink(interruption.path.c_str()) == 0;
    } else if (interruption.size >= 0) {
      restored = ::ftruncate(interruption.fd, interruption.size) == 0;
    }
  }
  say(restored ? interruption.restoredMessage : interruption.failedMessage);
  // End as the signal would have ended the process, so the shell sees it.
  ::signal(signal, SIG_DFL);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  ::raise(signal);
}

}  // namespace

InterruptGuard::InterruptGuard(const std::string& outputName) {
  interruption.watching = 0;
  interruption.path = outputName;
  interruption.restoredMessage = "refloom: interrupted; " + outputName + " is as it was\n";
  interruption.failedMessage = "refloom: interrupted; cannot restore " + outputName + "\n";
  struct sigaction action {};
  action.sa_handler = onInterruption;
  sigemptyset(&action.sa_mask);
  // One interruption at a time: a second one waits until the first is done.
  for (int signal : kInterruptions) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < std::size(kInterruptions); ++i) {
    ::sigaction(kInterruptions[i], &action, &previousActions[i]);
  }
}

InterruptGuard::~InterruptGuard() {
  release();
  for (std::size_t i = 0; i < std::size(kInterruptions); ++i) {
    ::sigaction(kInterruptions[i], &previousActions[i], nullptr);
  }
}

void InterruptGuard::watch(const OutputFile& output) {
  interruption.fd = output.fd_;
  interruption.size = output.originalSize_;
  interruption.created = output.created_;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  interruption.watching = output.fd_ >= 0 ? 1 : 0;
}

void InterruptGuard::release() {
  interruption.watching = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace refloom
