// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// What a take-back does, the same on every system; the undos themselves are
// each system's own.
#include "sys/platform.h"

namespace refloom::platform {

int takeBack(TakeBack& record) {
  int error = 0;
  if (record.state == TakeBack::kRemove) error = removeCreatedFile(record);
  if (record.state == TakeBack::kCutBack) error = cutBackGrownFile(record);
  record.state = TakeBack::kFinished;
  return error;
}

}  // namespace refloom::platform
