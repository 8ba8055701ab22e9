// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Warnings for the user: things the run did not do as asked, which do not
// stop it. They go to a sink of their own, one line each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sys/output_sink.h"

namespace refloom {

class Warnings;

// Warnings kept to be told later, when the number of the line their part
// of an input begins on is known: a part read on another thread.
class WarningsLog {
 public:
  std::size_t size() const { return kept_.size(); }
  void clear() { kept_.clear(); }
  // Tells the warnings from number `from` up to `to` on `warnings`, their
  // line numbers counted on by `linesBefore`.
  void tell(const Warnings& warnings, std::uint64_t linesBefore, std::size_t from,
            std::size_t to) const;

 private:
  friend class Warnings;
  struct Kept {
    std::uint64_t line;  // 0 for a warning about no line
    std::string text;
  };
  std::vector<Kept> kept_;
};

class Warnings {
 public:
  // Warnings that go nowhere (a quiet run).
  Warnings() = default;
  // Warnings about the input `inputName`, written to `sink`.
  Warnings(OutputSink& sink, std::string_view inputName) : sink_(&sink), inputName_(inputName) {}
  // The warnings of these, kept in `log` to be told later.
  Warnings keptIn(WarningsLog& log) const {
    Warnings kept;
    if (enabled()) kept.log_ = &log;
    kept.inputName_ = inputName_;
    return kept;
  }

  // The same warnings about the input `inputName`.
  Warnings forInput(std::string_view inputName) const {
    Warnings other = *this;
    other.inputName_ = inputName;
    return other;
  }
  bool enabled() const { return sink_ != nullptr || log_ != nullptr; }
  std::string_view inputName() const { return inputName_; }
  // "refloom: warning: TEXT"
  void say(std::string_view text) const;
  // "refloom: warning: INPUT: line N: TEXT"
  void sayAtLine(std::uint64_t line, std::string_view text) const;

 private:
  OutputSink* sink_ = nullptr;
  WarningsLog* log_ = nullptr;
  std::string_view inputName_;
};

}  // namespace refloom
