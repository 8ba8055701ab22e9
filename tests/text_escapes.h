// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The escapes a field value gives its special bytes, written out here apart
// from the writer's own tables so that the tests check those tables.
#pragma once

#include <array>
#include <string_view>

namespace refloom::testing {

struct TextEscape {
  char byte;
  std::string_view escape;  // in a text field (EscapeStyle::kText)
};

inline constexpr std::array<TextEscape, 12> kTextEscapes = {{
    {'&', "{\\&}"},
    {'%', "{\\%}"},
    {'$', "{\\$}"},
    {'#', "{\\#}"},
    {'_', "{\\_}"},
    {'{', "{\\textbraceleft}"},
    {'}', "{\\textbraceright}"},
    {'\\', "{\\textbackslash}"},
    {'^', "{\\textasciicircum}"},
    {'~', "{\\textasciitilde}"},
    {'[', "{[}"},
    {']', "{]}"},
}};

// The escape of `byte` in a text field; empty for a byte written as it is
// or dropped.
constexpr std::string_view textEscapeOf(char byte) {
  for (const TextEscape& entry : kTextEscapes) {
    if (entry.byte == byte) return entry.escape;
  }
  return {};
}

}  // namespace refloom::testing
