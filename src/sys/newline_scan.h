// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Finds and counts the newlines of a block of bytes with the widest vector
// code this processor runs, chosen once at run time; a plain version does
// the same byte by byte and can be chosen instead, so tests hold the two
// against each other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace refloom::newline_scan {

// One mask covers this many bytes, one bit each, and one call marks this
// many masks: enough lines for one call to pay for itself.
inline constexpr std::size_t kMaskBytes = 64;
inline constexpr std::size_t kMasksPerCall = 8;
inline constexpr std::size_t kBytesPerCall = kMaskBytes * kMasksPerCall;

enum class Kind : std::uint8_t { kPlain, kSse2, kAvx2 };

// Sets bit i of masks[m] where at[m * kMaskBytes + i] is '\n', for the
// kBytesPerCall bytes at `at`, which must all be readable.
void markNewlines(const char* at, std::uint64_t* masks);
// The newlines in [at, end).
std::uint64_t countNewlines(const char* at, const char* end);

// The code in use: the best the processor runs, unless chosen otherwise.
Kind chosen();
// Whether the processor runs `kind`; the plain one always.
bool runs(Kind kind);
// Uses `kind` from now on, when the processor runs it; false otherwise.
bool choose(Kind kind);

}  // namespace refloom::newline_scan
