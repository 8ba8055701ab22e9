// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Field text as BibTeX and LaTeX must see it: bytes they would read as markup
// are turned into brace groups that print as the byte itself.
#pragma once

#include <cstddef>
#include <string_view>

#include "record/text_output.h"

namespace refloom {

// What a byte becomes in a field value: `& % $ # _` and `[ ]` their escaped
// or braced forms, `{ } \ ^ ~` the text commands that print them; an empty
// view for every byte that is written as it is (all others, UTF-8 included).
std::string_view escapeOf(unsigned char byte);

// Gives `out` the text escaped: each run of bytes written as they are with
// put, each special byte's escape with putEscape. Made for CountingOutput
// and CopyingOutput.
template <TextOutput Output>
void escapeTo(Output& out, std::string_view text);

// The size of `text` once escaped.
std::size_t escapedSize(std::string_view text);

// Writes `text` escaped at `out` (room for escapedSize(text) bytes) and
// returns the end.
char* putEscaped(char* out, std::string_view text);

}  // namespace refloom
