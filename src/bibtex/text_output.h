// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Where the entry writer puts its bytes. The writer is one template over an
// output and runs twice, first with an output that counts and then with one
// that copies, so an entry's size and its bytes come from the same code.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace refloom {

// Takes bytes as they are (`put`) and what stands for one byte of a value
// that is escaped or dropped (`putEscape`; empty for a dropped byte).
template <typename Output>
concept TextOutput = requires(Output& out, std::string_view bytes) {
  out.put(bytes);
  out.putEscape(bytes);
};

// Counts the bytes it is given, and the bytes escaped or dropped.
class CountingOutput {
 public:
  void put(std::string_view bytes) { size_ += bytes.size(); }
  void putEscape(std::string_view escape) {
    size_ += escape.size();
    ++escapes_;
  }
  std::size_t size() const { return size_; }
  std::size_t escapes() const { return escapes_; }

 private:
  std::size_t size_ = 0;
  std::size_t escapes_ = 0;
};

// Copies the bytes it is given to memory that a CountingOutput has measured
// for the same writer.
class CopyingOutput {
 public:
  explicit CopyingOutput(char* at) : at_(at) {}
  void put(std::string_view bytes) {
    std::memcpy(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
  }
  // A dropped byte's escape is empty and points at nothing to copy from.
  void putEscape(std::string_view escape) {
    if (!escape.empty()) put(escape);
  }
  // Just past the last byte copied.
  char* end() const { return at_; }

 private:
  char* at_;
};

static_assert(TextOutput<CountingOutput> && TextOutput<CopyingOutput>);

}  // namespace refloom
