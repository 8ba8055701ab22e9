// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The output file of a run as one transaction: opened (or created) and
// locked against other runs, its earlier keys read, then committed by
// closing it, or rolled back to what it held before, in one place each.
// Signals that end the process roll it back too, through the same undo.
#pragma once

#include <functional>
#include <string>

#include "bibtex/key_sets.h"
#include "bibtex/paper_fields.h"
#include "sys/page_buffer.h"
#include "sys/platform.h"
#include "sys/status.h"

namespace refloom {

class OutputTransaction {
 public:
  // Makes ready for `name` (no file is touched yet): from now on until the
  // object goes, an ending signal takes the output back, says
  // "refloom: interrupted; NAME is as it was" (or "cannot restore NAME"),
  // and ends the process by that signal. Only one may live at a time.
  explicit OutputTransaction(std::string name);
  OutputTransaction(const OutputTransaction&) = delete;
  OutputTransaction& operator=(const OutputTransaction&) = delete;
  // Rolls back what was neither committed nor rolled back.
  ~OutputTransaction();

  // Opens the file for appending, creating it when it is missing (locked
  // before it has its name, where the system allows), and waits for the
  // lock on it, so a file another run created stays that run's until it is
  // done; `waiting` is called once when the wait takes more than a second
  // (may be empty). A dangling symbolic link is refused.
  Status open(const std::function<void()>& waiting);
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  // Whether the file was there before the run and is a regular file, whose
  // entries the run must look at.
  bool isEarlierRegularFile() const { return !created_ && identity_.regular; }
  bool createdIt() const { return created_; }
  bool isSameFileAs(int fd) const;
  // Reads the keys of the entries the file held before the run and, given
  // indexes, their accession numbers and the papers of those without one in
  // the same pass.
  Status readKeys(KeySet& keys, AccessionIndex* accessions = nullptr, PaperIndex* papers = nullptr);
  // After readKeys: whether the file held bytes and its last one was no
  // newline, so that an entry put behind it would join its last line.
  bool lacksLastLineEnd() const { return !endsInLineEnd_; }

  // Ends the run's hold on the file, keeping what it added. A close that
  // fails leaves the transaction open for rollBack().
  Status commit();
  // Takes back what the run added: a file the run created is removed, one
  // that was there is cut back to its size before; then closes it. Never
  // allocates or throws.
  Status rollBack() noexcept;

 private:
  // One attempt at opening and locking; false when the attempt must be
  // repeated (the file was created, removed or replaced meanwhile).
  bool openAndLock(Status& status, const std::function<void()>& waiting);
  // Creates the file, locked and known to the undo; errno of a failure
  // (EEXIST when it exists by now), or 0.
  int create();
  Status waitForLock(const std::function<void()>& waiting);
  void closeDescriptor() noexcept;

  std::string name_;
  std::string restoredMessage_;
  std::string failedMessage_;
  platform::TakeBack undo_;
  platform::EndingSignals signals_;
  // Blocks small enough to stay in the cache between the system's copy and
  // the scan; allocated before the file is opened.
  PageBuffer keyBlock_;
  int fd_ = -1;
  bool readable_ = false;
  bool created_ = false;
  bool endsInLineEnd_ = true;  // what readKeys found last, true for an empty file
  platform::FileIdentity identity_;
};

}  // namespace refloom
