// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Warnings for the user: things the run did not do as asked, which do not
// stop it. They go to a sink of their own, one line each.
#pragma once

#include <cstdint>
#include <string_view>

#include "sys/output_sink.h"

namespace refloom {

class Warnings {
 public:
  // Warnings that go nowhere (a quiet run).
  Warnings() = default;
  // Warnings about the input `inputName`, written to `sink`.
  Warnings(OutputSink& sink, std::string_view inputName) : sink_(&sink), inputName_(inputName) {}

  // The same warnings about the input `inputName`.
  Warnings forInput(std::string_view inputName) const {
    Warnings other = *this;
    other.inputName_ = inputName;
    return other;
  }
  bool enabled() const { return sink_ != nullptr; }
  std::string_view inputName() const { return inputName_; }
  // "refloom: warning: TEXT"
  void say(std::string_view text) const;
  // "refloom: warning: INPUT: line N: TEXT"
  void sayAtLine(std::uint64_t line, std::string_view text) const;

 private:
  OutputSink* sink_ = nullptr;
  std::string_view inputName_;
};

}  // namespace refloom
