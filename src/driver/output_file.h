// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The output file of a run: appended to under a lock that other runs
// respect, and taken back to what it held before when the run fails or is
// interrupted.
#pragma once

#include <sys/types.h>

#include <string>

#include "driver/taken_keys.h"

namespace refloom {

class OutputFile {
 public:
  // Opens `name` for appending, creating it when it is missing, and waits
  // for the lock on it. `error()` tells whether that worked.
  explicit OutputFile(std::string name);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes the file if close() was not called; a run that failed has called
  // takeBack() first.
  ~OutputFile();

  // errno of a failed open, or 0.
  int error() const { return openError_; }
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  // Whether the file was there before the run and is a regular file, whose
  // entries the run must look at.
  bool isEarlierRegularFile() const { return !created_ && originalSize_ >= 0; }
  // Whether this run created the file (and so takes it back by removing it).
  bool createdByRun() const { return fd_ >= 0 && created_; }
  bool isSameFileAs(int fd) const;
  // Reads the keys of the entries the file held before the run; returns
  // errno of a failed read, or 0.
  int readKeys(KeySet& keys) const;

  // Takes back what this run added: a regular file is cut back to its size
  // before the run, a file the run created is removed. Returns errno of a
  // failure, or 0.
  int takeBack();
  // Closes the file and so ends the run's hold on it. When the close fails
  // the file is taken back too; `closeError` and `restoreError` get errno of
  // those failures (0 when all went well).
  void close(int& closeError, int& restoreError);

 private:
  friend class InterruptGuard;

  // One attempt at opening and locking; false when the file that was locked
  // has been removed or replaced meanwhile and the attempt must be repeated.
  bool openAndLock();

  std::string name_;
  int fd_ = -1;
  int openError_ = 0;
  bool created_ = false;
  off_t originalSize_ = -1;  // -1: not a regular file, nothing to take back
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// While alive, SIGINT, SIGTERM and SIGHUP take `output` back (once it is
// open), say "refloom: interrupted; NAME is as it was" and end the process
// by the same signal. Only one guard may live at a time.
class InterruptGuard {
 public:
  explicit InterruptGuard(const std::string& outputName);
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
  ~InterruptGuard();
  // From now on an interruption takes `output` back.
  void watch(const OutputFile& output);
  // The run is over: the output is closed or taken back already.
  void release();
};

}  // namespace refloom
