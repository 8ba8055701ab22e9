// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "isi/export_format.h"

#include "isi/record_start.h"

namespace refloom {

namespace {

// Exports name themselves on their first line: "FN ISI Export Format" in
// older ones, "FN Clarivate Analytics Web of Science" and the like today.
constexpr std::string_view kHeaderStart = "FN ";
// The "save as tab-delimited" form of an export: a header row of tags.
constexpr std::string_view kTabDelimitedStart = "PT\t";
// A MEDLINE (PubMed) file's lines: a four-character tag, a hyphen and a
// space; each record begins with its PMID, and its PT holds the type in words.
constexpr std::string_view kMedlineStarts[] = {"PMID- ", "PT  - "};

bool isMedlineLine(std::string_view line) {
  return line.starts_with(kMedlineStarts[0]) || line.starts_with(kMedlineStarts[1]);
}

// What the lines of an input without a header, from `from` bytes on, show
// it to be: an export once a record start comes, MEDLINE when one of its
// lines comes first. Reads on only up to that line.
InputKind kindOfLines(InputStream& in, std::size_t from) {
  for (std::size_t next = from; next != std::string_view::npos;) {
    const std::size_t lineStart = next;
    const std::string_view line = in.peekLineAt(lineStart, next);
    if (isMedlineLine(line)) return InputKind::kMedline;
    // A line that the end of input cuts off starts no record.
    if (next == std::string_view::npos) break;
    if (line.starts_with(kRecordStartTag) || gluedStartAt(in, lineStart)) return InputKind::kExport;
  }
  return InputKind::kNotAnExport;
}

// Echoes a line as read, its line end given as a newline.
void echoLine(OutputSink& console, std::string_view line, bool endsWithNewline) {
  std::string text{line};
  if (endsWithNewline) text.push_back('\n');
  console.write(text);
}

}  // namespace

InputKind kindOfInput(InputStream& in) {
  const std::string_view start = in.peekBytes(kByteOrderMark.size() + kHeaderStart.size());
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return InputKind::kUtf16;
  const std::size_t markSize = start.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  const std::string_view firstLine = start.substr(markSize);
  if (firstLine.starts_with(kTabDelimitedStart)) return InputKind::kTabDelimited;
  if (firstLine.starts_with(kHeaderStart)) return InputKind::kExport;
  return kindOfLines(in, markSize);
}

std::string refusalOf(InputKind kind, std::string_view inputName) {
  std::string message{inputName};
  switch (kind) {
    case InputKind::kUtf16:
      return message + ": is UTF-16 text; save the export as UTF-8";
    case InputKind::kTabDelimited:
      return message + ": is a tab-delimited export; export it as plain text";
    case InputKind::kMedline:
      return message + ": is a MEDLINE (PubMed) file, not an ISI export";
    case InputKind::kNotAnExport:
      return message + ": not an ISI export (no FN header and no PT record)";
    case InputKind::kExport:
      break;
  }
  return {};
}

bool startsLikeExport(std::string_view start) {
  if (start.starts_with(kByteOrderMark)) start.remove_prefix(kByteOrderMark.size());
  return start.starts_with(kHeaderStart) || start.starts_with("PT ") ||
         start.starts_with(kTabDelimitedStart);
}

void initRead(InputStream& in, OutputSink& console, const Warnings& warnings) {
  in.skipPrefix(kByteOrderMark);
  std::size_t next = 0;
  const std::string_view first = in.peekLineAt(0, next);
  if (in.overran()) return;  // a first line too long, reported as the run fails
  if (!first.starts_with(kHeaderStart)) {
    warnings.sayAtLine(1, "no FN header line; read as an export");
    return;
  }
  echoLine(console, first, next != std::string_view::npos);
  // A header line that runs on into the first record's PT line is also that
  // record's start: it is left for the reader, and no version line follows.
  if (gluedStartAt(in, 0)) {
    console.write("\n\n");
    return;
  }
  in.skipLine();
  const std::string_view version = in.readLine();
  echoLine(console, version, !in.atEnd());
  console.write("\n");
}

}  // namespace refloom
