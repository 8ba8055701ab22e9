// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// What an export looks like from its first bytes: the byte-order mark, the
// "FN " header line and its echo, and what the program refuses to read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "isi/input_stream.h"
#include "sys/output_sink.h"
#include "sys/warnings.h"

namespace refloom {

// A UTF-8 byte-order mark, read past when an input begins with one.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What the start of an input shows it to be.
enum class InputKind {
  kExport,        // an ISI export, or something the reader can find records in
  kUtf16,         // begins with a UTF-16 byte-order mark (FF FE or FE FF)
  kTabDelimited,  // its first line begins with "PT" and a tab
  kMedline,       // a MEDLINE (PubMed) file: a line begins "PMID- " or "PT  - "
  kNotAnExport,   // no "FN " header line and no record start line
};

// Tells what `in` holds from its first bytes; consumes nothing. A first line
// without the "FN " header is searched on, line by line, for a record start
// or a MEDLINE line, whichever comes first.
InputKind kindOfInput(InputStream& in);

// The message that refuses an input of `kind`, named `inputName`; empty for
// an export.
std::string refusalOf(InputKind kind, std::string_view inputName);

// How many first bytes of a file startsLikeExport needs.
inline constexpr std::size_t kExportStartSize = kByteOrderMark.size() + 3;

// Whether `start`, a file's first bytes, after at most one byte-order mark
// begins with "FN ", "PT " or "PT" and a tab: a file that is an export.
bool startsLikeExport(std::string_view start);

// Reads past the byte-order mark and the header lines, echoing them on
// `console`. A first line without "FN " is left unread (a record may start
// on it), told on `warnings`, and not echoed. A header line that is also a
// record start is echoed with an empty version line and left for the reader.
void initRead(InputStream& in, OutputSink& console, const Warnings& warnings = {});

}  // namespace refloom
