#include "record/article_record.h"

#include <string_view>

namespace refloom {

namespace {

void appendField(std::string& out, std::string_view name, const std::string& value) {
  if (value.empty()) return;
  out.append(",\n     ");
  out.append(name);
  out.append(" = {");
  out.append(value);
  out.push_back('}');
}

}  // namespace

void ArticleRecord::clear() {
  for (std::string* field : {&key, &journal, &title, &author, &keywords, &abstract, &year,
                             &month, &volume, &issue, &pages}) {
    field->clear();
  }
}

void appendEntryFields(std::string& out, const ArticleRecord& record) {
  if (record.author.empty()) return;
  appendField(out, "Journal", record.journal);
  appendField(out, "Year", record.year);
  appendField(out, "Title", record.title);
  appendField(out, "Author", record.author);
  appendField(out, "Keywords", record.keywords);
  appendField(out, "Abstract", record.abstract);
  appendField(out, "Pages", record.pages);
  appendField(out, "Volume", record.volume);
  appendField(out, "Issue", record.issue);
  appendField(out, "Month", record.month);
  out.append("\n}\n\n");
}

void writeRecord(OutputSink& out, const ArticleRecord& record) {
  if (record.author.empty()) return;
  std::string entry{kEntryOpening};
  entry.append(record.key);
  appendEntryFields(entry, record);
  out.write(entry);
}

}  // namespace refloom
