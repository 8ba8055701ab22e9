// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Texts of lines separated by '\n', as the record keeps a tag's lines.
#pragma once

#include <string_view>

namespace refloom {

// The first line of `lines`, up to its '\n' or the end; `lines` keeps what
// follows that '\n' (nothing after the last line).
constexpr std::string_view takeLine(std::string_view& lines) {
  const std::size_t end = lines.find('\n');
  const std::string_view line = lines.substr(0, end);
  lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
  return line;
}

// Calls `visit(line)` for every line of `lines`: an empty text is one empty
// line, and a '\n' at the end is followed by one.
template <typename Visit>
void forEachLine(std::string_view lines, Visit visit) {
  for (;;) {
    const bool last = lines.find('\n') == std::string_view::npos;
    visit(takeLine(lines));
    if (last) return;
  }
}

}  // namespace refloom
