// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "out/output_transaction.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "bibtex/bib_reader.h"

namespace refloom {

namespace {

constexpr std::int64_t kPatienceMilliseconds = 1000;
constexpr int kLongestPauseMilliseconds = 20;

bool isSameFile(const platform::FileIdentity& one, const platform::FileIdentity& other) {
  return one.device == other.device && one.inode == other.inode;
}

}  // namespace

OutputTransaction::OutputTransaction(std::string name)
    : name_(std::move(name)),
      restoredMessage_("refloom: interrupted; " + name_ + " is as it was\n"),
      failedMessage_("refloom: interrupted; cannot restore " + name_ + "\n"),
      signals_(undo_, restoredMessage_, failedMessage_),
      keyBlock_(std::size_t{128} << 10) {
  undo_.path = name_.c_str();
}

OutputTransaction::~OutputTransaction() {
  if (undo_.state == platform::TakeBack::kRemove || undo_.state == platform::TakeBack::kCutBack) {
    rollBack();
  }
  closeDescriptor();
}

Status OutputTransaction::open(const std::function<void()>& waiting) {
  Status status;
  while (!openAndLock(status, waiting)) {
  }
  return status;
}

bool OutputTransaction::openAndLock(Status& status, const std::function<void()>& waiting) {
  created_ = false;
  int error = platform::openForAppending(name_.c_str(), fd_, readable_);
  if (error == ENOENT) {
    error = create();
    if (error == EEXIST) {
      if (platform::isDanglingLink(name_.c_str())) {
        status = Status::failed(Status::What::kDanglingLink, 0);
        return true;
      }
      return false;  // someone else created it in between: open theirs
    }
  }
  if (error != 0) {
    status = Status::failed(Status::What::kOpen, error);
    return true;
  }
  if (platform::identityOf(fd_, identity_) != 0 || !identity_.regular) {
    identity_.regular = false;
    return true;  // a device or pipe: nothing to lock or take back
  }
  // Where the file system has no locks, the run goes on without.
  [[maybe_unused]] const Status locked = waitForLock(waiting);
  // The run that held the lock may have removed the file it created, or the
  // name may lead elsewhere now: then this is not the file to append to.
  platform::FileIdentity named;
  if (platform::identityOf(fd_, identity_) != 0 || identity_.links == 0 ||
      platform::identityOfName(name_.c_str(), named) != 0 || !isSameFile(named, identity_)) {
    const platform::SignalsHeld held;
    undo_.state = platform::TakeBack::kNothing;
    closeDescriptor();
    return false;
  }
  // A file this run created but found filled (by a run that locked it
  // first) counts as an earlier file; taking back then means cutting back.
  if (created_ && identity_.size > 0) created_ = false;
  const platform::SignalsHeld held;
  undo_.fd = fd_;
  undo_.size = identity_.size;
  undo_.state = created_ ? platform::TakeBack::kRemove : platform::TakeBack::kCutBack;
  return true;
}

int OutputTransaction::create() {
  // Created, locked and known to the undo in one step that no signal parts,
  // so an interruption never leaves an empty file behind.
  const platform::SignalsHeld held;
  // Locked before it has its name, the file is never taken by another run
  // for an earlier file of its own.
  int error = platform::createLockedForAppending(name_.c_str(), fd_);
  bool locked = error == 0;
  if (error != 0 && error != EEXIST) {
    // Where that cannot be, a run that opens the file between its creation
    // and its lock and locks it first may be filling it: then it is not
    // ours to remove until the lock says so.
    error = platform::createForAppending(name_.c_str(), fd_);
    locked = error == 0 && platform::tryLock(fd_) == 0;
    // Such a run may also have filled it and finished in between: what
    // it wrote is not ours to remove either.
    platform::FileIdentity now;
    locked = locked && platform::identityOf(fd_, now) == 0 && now.size == 0;
  }
  if (error != 0) return error;
  created_ = true;
  readable_ = true;
  undo_.fd = fd_;
  if (locked) undo_.state = platform::TakeBack::kRemove;
  return 0;
}

Status OutputTransaction::waitForLock(const std::function<void()>& waiting) {
  int error = platform::tryLock(fd_);
  const std::int64_t start = platform::nowInMilliseconds();
  bool told = false;
  for (int pause = 1; error == EWOULDBLOCK || error == EAGAIN;
       pause = std::min(2 * pause, kLongestPauseMilliseconds)) {
    if (!told && platform::nowInMilliseconds() - start >= kPatienceMilliseconds) {
      told = true;
      if (waiting) waiting();
    }
    platform::sleepMilliseconds(pause);
    error = platform::tryLock(fd_);
  }
  return error == 0 ? Status{} : Status::failed(Status::What::kWrite, error);
}

bool OutputTransaction::isSameFileAs(int fd) const {
  platform::FileIdentity other;
  return fd_ >= 0 && platform::identityOf(fd, other) == 0 && isSameFile(other, identity_);
}

Status OutputTransaction::readKeys(KeySet& keys, AccessionIndex* accessions, PaperIndex* papers) {
  if (!readable_) return Status::failed(Status::What::kRead, EACCES);
  EntryKeyScanner scanner(keys, accessions);
  std::optional<EntryFieldScanner> fieldScanner;
  if (papers != nullptr) fieldScanner.emplace(*papers);
  // Only what the file held before the run: this run's entries are not there
  // yet, and the lock keeps others out.
  for (std::int64_t at = 0; at < identity_.size;) {
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(identity_.size - at, static_cast<std::int64_t>(keyBlock_.size())));
    std::size_t got = 0;
    if (const int error = platform::readAt(fd_, keyBlock_.data(), wanted, at, got); error != 0) {
      scanner.finish();
      return Status::failed(Status::What::kRead, error);
    }
    if (got == 0) break;
    scanner.feed({keyBlock_.data(), got});
    if (fieldScanner) fieldScanner->feed({keyBlock_.data(), got});
    endsInLineEnd_ = keyBlock_.data()[got - 1] == '\n';
    at += static_cast<std::int64_t>(got);
  }
  scanner.finish();
  if (fieldScanner) fieldScanner->finish();
  return {};
}

Status OutputTransaction::commit() {
  if (fd_ < 0) {
    const platform::SignalsHeld held;
    undo_.state = platform::TakeBack::kFinished;
    return {};
  }
  // A second descriptor of the same open file keeps the lock, and a way to
  // take the entries back, past a close that fails.
  int spare = -1;
  [[maybe_unused]] const int noSpare = platform::duplicate(fd_, spare);
  const platform::SignalsHeld held;
  const int error = platform::closeFile(fd_);
  fd_ = spare;
  if (error != 0) {
    undo_.fd = spare;
    return Status::failed(Status::What::kWrite, error);
  }
  undo_.state = platform::TakeBack::kFinished;
  closeDescriptor();
  return {};
}

Status OutputTransaction::rollBack() noexcept {
  int error = 0;
  {
    const platform::SignalsHeld held;
    error = platform::takeBack(undo_);
  }
  closeDescriptor();
  return error == 0 ? Status{} : Status::failed(Status::What::kRestore, error);
}

void OutputTransaction::closeDescriptor() noexcept {
  if (fd_ >= 0) platform::closeFile(fd_);
  fd_ = -1;
}

}  // namespace refloom
