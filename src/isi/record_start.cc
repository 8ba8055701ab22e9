// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "isi/record_start.h"

#include "text/ascii.h"

namespace refloom {

namespace {

// The capital letters A-Z that end `line`, however many.
std::string_view trailingCapitals(std::string_view line) {
  std::size_t start = line.size();
  while (start > 0 && ascii::isUpper(line[start - 1])) --start;
  return line.substr(start);
}

}  // namespace

std::string_view gluedRecordType(std::string_view line) {
  // Without this test an ordinary "PT J" would pass the "PT " check below and count as glued.
  if (line.starts_with(kRecordStartTag)) return {};
  const std::string_view type = trailingCapitals(line);
  // The run of capitals is measured whole, so "nullPT ABCDE" gives five letters and is refused,
  // not cut to four.
  if (type.empty() || type.size() > kLongestGluedType) return {};
  const std::string_view before = line.substr(0, line.size() - type.size());
  if (before.ends_with("PT ")) return type;
  // "EF", then spaces only, then the type.
  if (before.starts_with("EF ") && before.find_first_not_of(' ', 2) == std::string_view::npos) {
    return type;
  }
  return {};
}

bool beginsTagLine(std::string_view start) {
  // The length test comes first so that the three index reads stay inside a short or empty line.
  return start.size() >= 3 && ascii::isUpper(start[0]) &&
         (ascii::isUpper(start[1]) || ascii::isDigit(start[1])) && start[2] == ' ';
}

bool tagLineAt(InputStream& in, std::size_t from) {
  const std::string_view bytes = in.peekBytes(from + 3);
  // Near the end of input fewer bytes may come back; substr would throw if `from` lay beyond them.
  return bytes.size() > from && beginsTagLine(bytes.substr(from));
}

bool gluedStartAt(InputStream& in, std::size_t from) {
  std::size_t next = 0;
  const std::string_view line = in.peekLineAt(from, next);
  // npos is ruled out before tagLineAt, where `from + 3` would wrap round to 2.
  return !gluedRecordType(line).empty() && next != std::string_view::npos && tagLineAt(in, next);
}

}  // namespace refloom
