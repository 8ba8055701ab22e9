// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// One conversion run: exports in, console text and BibTeX entries out: the
// read pass, then the key and write passes.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "bibtex/article_record.h"
#include "bibtex/key_sets.h"
#include "bibtex/paper_fields.h"
#include "convert/profile.h"
#include "isi/input_stream.h"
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
  // The entries beyond the memory a run keeps for them go to a scratch file
  // in the folder of this file; none: all stay in memory.
  const char* putAsideNear = nullptr;
  // The threads that read a large input side by side (-j); the output is
  // the same for any number.
  std::size_t jobs = 1;
  // The bytes of input read as one part, about; 0 for the run's own choice.
  // Tests make parts small, to have many.
  std::uint64_t partBytes = 0;
};

// The memory a run keeps for its entries before it puts them aside.
inline constexpr std::size_t kEntryMemory = std::size_t{16} << 20;

// One export of a run and the name it is told by in warnings.
struct ExportInput {
  InputStream& in;
  std::string_view name;
};

// What a run wrote, for the line that ends it.
struct RunCounts {
  std::size_t entries = 0;
  std::size_t recordsLeftOut = 0;  // records of a type the run does not read
  int scratchError = 0;            // errno of a failed read of the scratch file
};

// Converts `inputs` in order as one run, as `setting.profile` says. On
// `console`: each input's header echo and skipped-record messages, then a
// key line per record kept. On `entries`: one entry per record that gives
// one, in two writes (its opening with the key, then the rest up to its
// closing "}\n\n"). Keys are unique in the run and the output; a record
// whose paper is already written (RepeatedPapers) is left out with a warning.
// Returns 0, or 1 when an input failed to read or held a line or record
// longer than the reader takes: then no key or entry is written; 1 too when
// the entries put aside could not be read back (`counts` tells why). `counts`,
// when given, gets what was written.
int convertExports(std::span<const ExportInput> inputs, OutputSink& console, OutputSink& entries,
                   const RunSetting& setting, RunCounts* counts = nullptr);

// convertExports of the one export `in`, named as `setting.warnings` names it.
int convertExport(InputStream& in, OutputSink& console, OutputSink& entries,
                  const RunSetting& setting = {});

}  // namespace refloom
