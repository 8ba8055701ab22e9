// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// A record's whole entry as one text, for tests of the entry writer.
#pragma once

#include <string>

#include "bibtex/entry_writer.h"

namespace refloom::testing {

// The opening, the key and the measured fields of `record`; empty when it
// yields no entry. The run places these parts itself, in the room measured.
inline std::string entryText(const ArticleRecord& record,
                             const EntryLayout& layout = kDefaultLayout,
                             CharacterChoice characters = {}) {
  const FieldsMeasure measure = measureEntryFields(record, layout, characters);
  if (measure.size == 0) return {};
  std::string entry{entryOpening(record.type)};
  entry.append(record.key);
  const std::size_t fieldsStart = entry.size();
  entry.resize(fieldsStart + measure.size);
  char* end = writeEntryFields(entry.data() + fieldsStart, record, measure, layout, characters);
  entry.resize(static_cast<std::size_t>(end - entry.data()));
  return entry;
}

}  // namespace refloom::testing
