// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "record/article_record.h"

#include <cstring>
#include <string_view>

#include "record/bibtex_text.h"

namespace refloom {

namespace {

struct FieldLine {
  std::string_view name;
  const std::string ArticleRecord::*value;
};

// The BibTeX fields in the order they are written.
constexpr FieldLine kFieldLines[] = {
    {"Journal", &ArticleRecord::journal}, {"Year", &ArticleRecord::year},
    {"Title", &ArticleRecord::title},     {"Author", &ArticleRecord::author},
    {"Keywords", &ArticleRecord::keywords}, {"Abstract", &ArticleRecord::abstract},
    {"Pages", &ArticleRecord::pages},     {"Volume", &ArticleRecord::volume},
    {"Issue", &ArticleRecord::issue},     {"Month", &ArticleRecord::month},
};

constexpr std::string_view kLineStart = ",\n     ";
constexpr std::string_view kValueStart = " = {";
constexpr std::string_view kValueEnd = "}";
constexpr std::string_view kEntryClose = "\n}\n\n";

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

void ArticleRecord::clear() {
  for (std::string* field : {&key, &journal, &title, &author, &keywords, &abstract, &year,
                             &month, &volume, &issue, &pages}) {
    field->clear();
  }
}

namespace {

// The size of the field lines and the closing, with each value taking
// `valueSize(value)` bytes.
template <typename ValueSize>
std::size_t fieldLinesSize(const ArticleRecord& record, ValueSize valueSize) {
  if (record.author.empty()) return 0;
  std::size_t size = kEntryClose.size();
  for (const FieldLine& line : kFieldLines) {
    const std::string& value = record.*line.value;
    if (value.empty()) continue;
    size += kLineStart.size() + line.name.size() + kValueStart.size() + valueSize(value) +
            kValueEnd.size();
  }
  return size;
}

}  // namespace

std::size_t entryFieldsSize(const ArticleRecord& record) {
  return fieldLinesSize(record, escapedSize);
}

char* writeEntryFields(char* out, const ArticleRecord& record, std::size_t size) {
  if (record.author.empty()) return out;
  // Escaping that adds nothing means no value holds a special byte: then the
  // values are copied without looking at them again.
  const bool plain = size == fieldLinesSize(record, [](std::string_view v) { return v.size(); });
  for (const FieldLine& line : kFieldLines) {
    const std::string& value = record.*line.value;
    if (value.empty()) continue;
    out = put(out, kLineStart);
    out = put(out, line.name);
    out = put(out, kValueStart);
    out = plain ? put(out, value) : putEscaped(out, value);
    out = put(out, kValueEnd);
  }
  return put(out, kEntryClose);
}

void writeRecord(OutputSink& out, const ArticleRecord& record) {
  if (record.author.empty()) return;
  std::string entry{kEntryOpening};
  entry.append(record.key);
  const std::size_t fieldsStart = entry.size();
  const std::size_t fieldsSize = entryFieldsSize(record);
  entry.resize(fieldsStart + fieldsSize);
  writeEntryFields(entry.data() + fieldsStart, record, fieldsSize);
  out.write(entry);
}

}  // namespace refloom
