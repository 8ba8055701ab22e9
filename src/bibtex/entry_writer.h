// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The entry writer: a record's BibTeX entry, measured and then written.
#pragma once

#include <cstddef>
#include <string_view>

#include "bibtex/article_record.h"
#include "text/latex_characters.h"

namespace refloom {

// How a run writes the characters outside ASCII of values, and what notes
// those that have no command.
struct CharacterChoice {
  Characters form = Characters::kUtf8;
  UnwrittenCharacters* unwritten = nullptr;
};

// The entry's field lines and its closing "\n}\n\n": every part of the entry
// that follows the citation key. Empty for a record that yields no entry
// under `layout` (in the default layout: one without an author). Values are
// escaped and lose control bytes (see bibtex_text.h); whether a field is
// written is told from its value as read. Both functions run one writer, the first
// counting what the second copies, so callers can place the text where they
// like in exactly the room it takes.
struct FieldsMeasure {
  std::size_t size = 0;
  // No text value is changed by writing (nothing escaped or dropped), so
  // writing copies them as they are.
  bool plain = true;
};
FieldsMeasure measureEntryFields(const ArticleRecord& record,
                                 const EntryLayout& layout = kDefaultLayout,
                                 CharacterChoice characters = {});
// Writes the `measure.size` bytes measured for `record` at `out`; returns
// their end.
char* writeEntryFields(char* out, const ArticleRecord& record, const FieldsMeasure& measure,
                       const EntryLayout& layout = kDefaultLayout, CharacterChoice characters = {});

// The opening of an entry up to its citation key: "@article { " and so on.
std::string_view entryOpening(EntryType type);
inline constexpr std::string_view kEntryOpening = "@article { ";

}  // namespace refloom
