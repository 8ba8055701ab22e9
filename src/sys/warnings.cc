// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "sys/warnings.h"

#include <string>

namespace refloom {

namespace {

// Writes a warning to the sink as one line or, when a log is set, keeps it there without prefix or
// input name until tell() replays it.
constexpr std::string_view kPrefix = "refloom: warning: ";

}  // namespace

void WarningsLog::tell(const Warnings& warnings, std::uint64_t linesBefore, std::size_t from,
                       std::size_t to) const {
  for (std::size_t i = from; i < to; ++i) {
    const Kept& kept = kept_[i];
    if (kept.line == 0) {
      warnings.say(kept.text);
    } else {
      warnings.sayAtLine(linesBefore + kept.line, kept.text);
    }
  }
}

void Warnings::say(std::string_view text) const {
  if (log_ != nullptr) {
    log_->kept_.push_back({0, std::string(text)});
    return;
  }
  if (sink_ == nullptr) return;
  std::string line{kPrefix};
  line.append(text);
  line.push_back('\n');
  sink_->write(line);
}

void Warnings::sayAtLine(std::uint64_t line, std::string_view text) const {
  if (log_ != nullptr) {
    log_->kept_.push_back({line, std::string(text)});
    return;
  }
  if (sink_ == nullptr) return;
  std::string message{inputName_};
  message.append(": line ");
  message.append(std::to_string(line));
  message.append(": ");
  message.append(text);
  // log_ is null by now, so say() writes the message, adding the prefix and the line end.
  say(message);
}

}  // namespace refloom
