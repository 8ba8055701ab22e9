// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Byte ranges of a text, and its words: the runs of bytes other than space
// and tab.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/ascii.h"

namespace refloom {

// A byte range [begin, end) of a text.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t size() const { return end - begin; }
};

inline std::string_view textOf(std::string_view text, Span span) {
  return text.substr(span.begin, span.size());
}

// Calls `visit(word)` for each word of `text`, in order.
template <typename Visit>
void forEachWord(std::string_view text, Visit visit) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (ascii::isBlank(text[at])) {
      ++at;
      continue;
    }
    Span word{at, at};
    while (word.end < text.size() && !ascii::isBlank(text[word.end])) ++word.end;
    visit(word);
    at = word.end;
  }
}

}  // namespace refloom
