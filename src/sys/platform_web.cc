// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The platform interface's signals, locks and cores in the browser, where the
// converter runs alone in a Web Worker over files the page keeps in memory.
// No signal reaches it and no other run shares its files: stopping a run
// ends the worker, and its files, whole. The file calls are POSIX ones
// (platform_posix.cc), which the browser's C library offers.
#include "sys/platform.h"

namespace refloom::platform {

void ignoreWriteSignals() {}

std::size_t usableCores() { return 1; }

int tryLock(int) { return 0; }

EndingSignals::EndingSignals(TakeBack&, std::string_view, std::string_view) {}

EndingSignals::~EndingSignals() = default;

SignalsHeld::SignalsHeld() = default;

SignalsHeld::~SignalsHeld() = default;

}  // namespace refloom::platform
