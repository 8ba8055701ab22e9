// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "record/article_record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "record/bibtex_text.h"
#include "record/entry_layout.h"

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

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

bool yieldsEntry(const ArticleRecord& record, const EntryLayout& layout) {
  return std::any_of(layout.entryMakers.begin(), layout.entryMakers.end(),
                     [&](RecordText text) { return !(record.*text).empty(); });
}

// Whether `line` gives an entry of type `type` a line for `record`.
bool carries(const FieldLine& line, const ArticleRecord& record, EntryTypes type) {
  return (line.types & type) != 0 && !(record.*line.value).empty();
}

// The size of `line`'s value part, with a text value taking `textSize(value)`
// bytes.
template <typename TextSize>
std::size_t valueSize(const FieldLine& line, std::string_view value, TextSize textSize) {
  switch (line.form) {
    case ValueForm::kText:
      return kBracedStart.size() + textSize(value) + kBracedEnd.size();
    case ValueForm::kEscaped:
      return kBracedStart.size() + value.size() + kBracedEnd.size();
    case ValueForm::kMacro:
      return kBareStart.size() + value.size();
  }
  return 0;
}

// Writes `line`'s value part; with `plain`, a text value is known to be
// written as it stands.
char* putValue(char* out, const FieldLine& line, std::string_view value, bool plain) {
  switch (line.form) {
    case ValueForm::kText:
      out = put(out, kBracedStart);
      out = plain ? put(out, value) : putEscaped(out, value);
      return put(out, kBracedEnd);
    case ValueForm::kEscaped:
      // The reader wrote it through putEscaped: escaped, control bytes gone.
      out = put(out, kBracedStart);
      out = put(out, value);
      return put(out, kBracedEnd);
    case ValueForm::kMacro:
      out = put(out, kBareStart);
      return put(out, value);
  }
  return out;
}

}  // namespace

void ArticleRecord::clear() {
  for (std::string* field :
       {&key,     &journal, &title, &author,      &keywords, &abstract, &year,       &month,
        &volume,  &issue,   &pages, &groupAuthor, &editor,   &series,   &monthMacro, &publisher,
        &address, &isbn,    &issn,  &doi,         &language, &accession}) {
    field->clear();
  }
  type = EntryType::kArticle;
}

std::string_view entryOpening(EntryType type) { return kOpenings[static_cast<std::size_t>(type)]; }

namespace {

// The size of the field lines and the closing, with each text value taking
// `textSize(value)` bytes.
template <typename TextSize>
std::size_t fieldLinesSize(const ArticleRecord& record, const EntryLayout& layout,
                           TextSize textSize) {
  if (!yieldsEntry(record, layout)) return 0;
  const EntryTypes type = typeBit(record.type);
  std::size_t size = kEntryClose.size();
  for (const FieldLine& line : layout.fields) {
    if (!carries(line, record, type)) continue;
    size += kLineStart.size() + line.name.size() + valueSize(line, record.*line.value, textSize);
  }
  return size;
}

}  // namespace

EntryFieldsSize entryFieldsSize(const ArticleRecord& record, const EntryLayout& layout) {
  EntryFieldsSize size;
  size.bytes = fieldLinesSize(record, layout, [&size](std::string_view value) {
    const WrittenSize written = writtenSize(value);
    if (written.changed) size.plain = false;
    return written.size;
  });
  return size;
}

char* writeEntryFields(char* out, const ArticleRecord& record, EntryFieldsSize size,
                       const EntryLayout& layout) {
  if (!yieldsEntry(record, layout)) return out;
  // When sizing found no byte to escape or drop, the values are copied
  // without looking at them again.
  const EntryTypes type = typeBit(record.type);
  for (const FieldLine& line : layout.fields) {
    if (!carries(line, record, type)) continue;
    out = put(out, kLineStart);
    out = put(out, line.name);
    out = putValue(out, line, record.*line.value, size.plain);
  }
  return put(out, kEntryClose);
}

void writeRecord(OutputSink& out, const ArticleRecord& record, const EntryLayout& layout) {
  if (!yieldsEntry(record, layout)) return;
  std::string entry{entryOpening(record.type)};
  entry.append(record.key);
  const std::size_t fieldsStart = entry.size();
  const EntryFieldsSize fieldsSize = entryFieldsSize(record, layout);
  entry.resize(fieldsStart + fieldsSize.bytes);
  writeEntryFields(entry.data() + fieldsStart, record, fieldsSize, layout);
  out.write(entry);
}

}  // namespace refloom
