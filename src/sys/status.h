// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The outcome of a step on a file: which kind of step failed, and why.
#pragma once

namespace refloom {

struct Status {
  enum class What {
    kNone,          // all went well
    kOpen,          // the file could not be opened (or created)
    kRead,          // reading it failed
    kWrite,         // writing or closing it failed
    kRestore,       // taking back what the run added failed
    kDanglingLink,  // the name is a symbolic link to nothing
    kConvert,       // memory ran out while converting
  };
  What what = What::kNone;
  int error = 0;  // errno of the failure; 0 with kNone and kDanglingLink

  bool ok() const { return what == What::kNone; }
  static Status failed(What what, int error) { return {what, error}; }
};

}  // namespace refloom
