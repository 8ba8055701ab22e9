// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "sys/warnings.h"

#include <string>

namespace refloom {

namespace {

constexpr std::string_view kPrefix = "refloom: warning: ";

}  // namespace

void Warnings::say(std::string_view text) const {
  if (sink_ == nullptr) return;
  std::string line{kPrefix};
  line.append(text);
  line.push_back('\n');
  sink_->write(line);
}

void Warnings::sayAtLine(std::uint64_t line, std::string_view text) const {
  if (sink_ == nullptr) return;
  std::string message{inputName_};
  message.append(": line ");
  message.append(std::to_string(line));
  message.append(": ");
  message.append(text);
  say(message);
}

}  // namespace refloom
