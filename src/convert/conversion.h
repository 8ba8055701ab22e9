// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// One conversion run: an export in, console text and BibTeX entries out.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "convert/profile.h"
#include "bibtex/paper_fields.h"
#include "bibtex/key_sets.h"
#include "isi/input_stream.h"
#include "bibtex/article_record.h"
#include "sys/output_sink.h"
#include "sys/warnings.h"

namespace refloom {

// What a run knows besides the export: where its warnings go, what the
// output file holds already and what it makes of the export.
struct RunSetting {
  Warnings warnings;                     // none unless set
  const KeySet* keysInOutput = nullptr;  // keys of the entries already in the output
  // Their accession numbers (`library` values), and the papers of those
  // without one by their fields, so that no paper is written twice.
  const AccessionIndex* accessionsInOutput = nullptr;
  const PaperIndex* papersInOutput = nullptr;
  std::string_view outputName;                // as the user named it, for warnings
  const Profile* profile = &kDefaultProfile;  // kFullProfile: complete entries
  // Every character outside ASCII written as a LaTeX command (--ascii).
  bool ascii = false;
};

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
// (a line that begins with "PT" and ends in a newline, or a record start glued
// to other text) or a MEDLINE line, whichever comes first.
InputKind kindOfInput(InputStream& in);

// Checks the export's header lines and echoes them on `console`. A first line
// that does not begin with "FN " is left unread, so a record that starts on
// it is still found, and is told on `warnings`; nothing is echoed then. A
// header line that is also a record start is echoed with an empty version
// line and left for the reader.
void initRead(InputStream& in, OutputSink& console, const Warnings& warnings = {});

// One export of a run and the name it is told by in warnings.
struct ExportInput {
  InputStream& in;
  std::string_view name;
};

// What a run wrote, for the line that ends it.
struct RunCounts {
  std::size_t entries = 0;
  std::size_t recordsLeftOut = 0;  // records of a type the run does not read
};

// Converts the exports in order as one run: each one's header echo and
// non-journal messages, then one key line per record of them all on
// `console`, and an @article entry for every journal record with an author
// on `entries`; with the full profile, an entry of the type that fits every
// record with an author, a group author or a title, and no non-journal
// message. Keys already in the output, or given to an earlier entry of the
// run, are not given again. A record whose paper is in the output or was
// written earlier in the run (see RepeatedPapers) gets no key line, no key
// and no entry, and a warning. Warnings of an input name it, from
// `setting.warnings`. Returns the exit status: 0, or 1 when an input failed
// to read or held a line or record longer than it reads (then no key or
// entry is written). Each entry reaches `entries` in
// two writes: its opening ("@article { " or the like) with the key, then the
// rest of the entry up to its closing "}\n\n". `counts`, when given, gets
// what was written.
int convertExports(std::span<const ExportInput> inputs, OutputSink& console, OutputSink& entries,
                   const RunSetting& setting, RunCounts* counts = nullptr);

// convertExports of the one export `in`, named as `setting.warnings` names it.
int convertExport(InputStream& in, OutputSink& console, OutputSink& entries,
                  const RunSetting& setting = {});

}  // namespace refloom
