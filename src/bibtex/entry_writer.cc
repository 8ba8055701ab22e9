// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/entry_writer.h"

#include <array>
#include <string_view>

#include "bibtex/bibtex_text.h"
#include "bibtex/entry_layout.h"
#include "bibtex/text_output.h"

namespace refloom {

namespace {

constexpr std::string_view kLineStart = ",\n     ";
constexpr std::string_view kBracedStart = " = {";
constexpr std::string_view kBracedEnd = "}";
constexpr std::string_view kBareStart = " = ";
constexpr std::string_view kEntryClose = "\n}\n\n";

// In the order of EntryType.
constexpr std::array<std::string_view, 5> kOpenings = {
    kEntryOpening, "@inproceedings { ", "@incollection { ", "@book { ", "@misc { ",
};
static_assert(static_cast<std::size_t>(EntryType::kMisc) + 1 == kOpenings.size());

// Whether `line` gives an entry of type `type` a line for `record`.
bool carries(const FieldLine& line, const ArticleRecord& record, EntryTypes type) {
  const RecordText shown = line.shownBy != nullptr ? line.shownBy : line.value;
  return (line.types & type) != 0 && !(record.*shown).empty();
}

// Whether text values are escaped, or copied as they are because the
// measure found no byte in them to escape or drop.
enum class TextValues : bool { kEscaped, kPlain };

// How `line`'s value is written between its braces.
ValueWriting writingOf(const FieldLine& line, CharacterChoice characters) {
  ValueWriting writing;
  const bool names = line.form == ValueForm::kNames || line.form == ValueForm::kEscapedNames;
  writing.style = names ? EscapeStyle::kName : EscapeStyle::kText;
  writing.escapes = line.form == ValueForm::kText || line.form == ValueForm::kNames;
  writing.characters = !line.keepsCharacters;
  writing.form = characters.form;
  writing.unwritten = characters.unwritten;
  return writing;
}

// Gives `out` the value part of `line`: " = {value}" or " = value".
template <TextOutput Output>
void putValue(Output& out, const FieldLine& line, std::string_view value, TextValues text,
              CharacterChoice characters) {
  if (line.form == ValueForm::kMacro) {
    out.put(kBareStart);
    out.put(value);
    return;
  }
  out.put(kBracedStart);
  if (text == TextValues::kPlain) {
    out.put(value);
  } else {
    writeValueTo(out, value, writingOf(line, characters));
  }
  out.put(kBracedEnd);
}

// The one writer of an entry's field lines and closing; the record must
// yield an entry.
template <TextOutput Output>
void putFieldLines(Output& out, const ArticleRecord& record, const EntryLayout& layout,
                   TextValues text, CharacterChoice characters) {
  const EntryTypes type = typeBit(record.type);
  for (const FieldLine& line : layout.fields) {
    if (!carries(line, record, type)) continue;
    out.put(kLineStart);
    out.put(line.name);
    putValue(out, line, record.*line.value, text, characters);
  }
  out.put(kEntryClose);
}

}  // namespace

std::string_view entryOpening(EntryType type) { return kOpenings[static_cast<std::size_t>(type)]; }

FieldsMeasure measureEntryFields(const ArticleRecord& record, const EntryLayout& layout,
                                 CharacterChoice characters) {
  if (!yieldsEntry(record, layout)) return {};
  CountingOutput count;
  putFieldLines(count, record, layout, TextValues::kEscaped, characters);
  return {count.size(), count.escapes() == 0};
}

char* writeEntryFields(char* out, const ArticleRecord& record, const FieldsMeasure& measure,
                       const EntryLayout& layout, CharacterChoice characters) {
  if (measure.size == 0) return out;
  // When measuring found no byte to escape or drop, the values are copied
  // without looking at them again.
  CopyingOutput copy(out);
  // Characters without a command were noted when measuring.
  characters.unwritten = nullptr;
  putFieldLines(copy, record, layout, measure.plain ? TextValues::kPlain : TextValues::kEscaped,
                characters);
  return copy.end();
}

}  // namespace refloom
