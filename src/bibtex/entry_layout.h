// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// What an entry holds: which fields, in which order, from which part of the
// record, for which entry types. The one entry writer follows a layout; the
// default run and complete entries (--full) differ only in their layouts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bibtex/article_record.h"

namespace refloom {

// A set of entry types, one bit each.
using EntryTypes = std::uint8_t;
constexpr EntryTypes typeBit(EntryType type) {
  return static_cast<EntryTypes>(1u << static_cast<unsigned>(type));
}
inline constexpr EntryTypes kEveryType = 0xFF;

// How a field's value is written after "name = ".
enum class ValueForm : std::uint8_t {
  kText,          // in braces, with BibTeX's special bytes escaped
  kNames,         // the same, escaped as names are (see EscapeStyle)
  kEscaped,       // in braces as it stands: the conversion escaped it (and dropped control bytes)
  kEscapedNames,  // the same, names whose characters outside ASCII are written as in kNames
  kMacro,         // bare, a macro name such as mar
};

using RecordText = const std::string ArticleRecord::*;

struct FieldLine {
  std::string_view name;
  RecordText value;
  EntryTypes types = kEveryType;  // the entry types that carry the field
  ValueForm form = ValueForm::kText;
  // The text whose presence gives the line, when it is not the value: a
  // value the conversion prepared is judged as the export gave it, so that
  // one of control bytes alone, which the escaping leaves empty, still has
  // its line.
  RecordText shownBy = nullptr;
  // Written with its characters outside ASCII as they are, whatever the run
  // does to those of other values: a link or a number to be compared.
  bool keepsCharacters = false;
};

struct EntryLayout {
  // The fields in the order they are written; each only when not empty and
  // when the entry's type is one of the line's types.
  std::span<const FieldLine> fields;
  // A record yields an entry when one of these is not empty.
  std::span<const RecordText> entryMakers;
};

// Whether `record` gives an entry in `layout`: one of its entry makers is
// not empty.
bool yieldsEntry(const ArticleRecord& record, const EntryLayout& layout);

}  // namespace refloom
