// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Where a record begins: its PT line, or a record start that other text was
// glued to when an export was made or joined (a "null" before PT, the PT of a
// record lost behind an EF, a header line that runs on into the first PT).
#pragma once

#include <cstddef>
#include <string_view>

#include "isi/input_stream.h"

namespace refloom {

// The tag that leads a record's first line.
inline constexpr std::string_view kRecordStartTag = "PT";

// The most capital letters a record type found after other text may have.
inline constexpr std::size_t kLongestGluedType = 4;

// The record type of a line that does not begin with "PT" but ends with "PT "
// and one to four capital letters A-Z ("nullPT J"), or that is "EF", one or
// more spaces and one to four capital letters ("EF J"): those letters.
// Empty for any other line. The line comes without its line end.
std::string_view gluedRecordType(std::string_view line);

// Whether `start`, the first bytes of a line, begins a tag line: a capital
// letter, a capital letter or a digit, and a space.
bool beginsTagLine(std::string_view start);

// Whether the line that begins `from` bytes into the unread input of `in` is
// a tag line; consumes nothing.
bool tagLineAt(InputStream& in, std::size_t from);

// Whether the line that begins `from` bytes into the unread input of `in` is
// a glued record start (gluedRecordType) that a newline ends and a tag line
// follows; consumes nothing.
bool gluedStartAt(InputStream& in, std::size_t from);

}  // namespace refloom
