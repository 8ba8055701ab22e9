#include "driver/conversion.h"

#include <string>
#include <string_view>

#include "driver/key_suffixes.h"
#include "driver/record_list.h"
#include "reader/record_reader.h"

namespace refloom {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeaderLine = "FN ISI Export Format";

// Echoes a line as read, its line end given as a newline.
void echoLine(OutputSink& console, std::string_view line, bool endsWithNewline) {
  std::string text{line};
  if (endsWithNewline) text.push_back('\n');
  console.write(text);
}

}  // namespace

void initRead(InputStream& in, OutputSink& console) {
  in.skipPrefix(kByteOrderMark);
  bool endsWithNewline = false;
  const std::string_view first = in.peekLine(&endsWithNewline);
  echoLine(console, first, endsWithNewline);
  if (first != kHeaderLine) {
    std::string message = "ERROR reading input file\n     ";
    message.append(first);
    if (endsWithNewline) message.push_back('\n');
    message.push_back('\n');
    console.write(message);
    return;
  }
  in.skipLine();
  const std::string_view version = in.readLine();
  echoLine(console, version, !in.atEnd());
  console.write("\n");
}

int convertExport(InputStream& in, OutputSink& console, OutputSink& entries) {
  initRead(in, console);

  RecordList records;
  // A last scan that found no record leaves an empty key behind; it is never
  // listed, but it still counts as a later key when suffixes are given.
  bool trailingEmptyKey = false;
  RecordReader reader(in, console);
  ArticleRecord record;
  while (!in.atEnd()) {
    if (reader.GetNextRecord(record) == ScanResult::kNoRecord) {
      trailingEmptyKey = true;
      break;
    }
    records.add(record);
  }
  if (in.readError() != 0) return 1;

  const std::size_t listed = records.size();
  std::vector<std::string>& keys = records.keys();
  if (trailingEmptyKey) keys.emplace_back();
  fixKeys(keys);

  std::string keyLine;
  std::string opening{kEntryOpening};
  for (std::size_t i = 0; i < listed; ++i) {
    keyLine.assign(keys[i]);
    keyLine.push_back('\n');
    console.write(keyLine);
    const std::string_view fields = records.entryFields(i);
    if (fields.empty()) continue;
    opening.resize(kEntryOpening.size());
    opening.append(keys[i]);
    entries.write(opening);
    entries.write(fields);
  }
  return 0;
}

}  // namespace refloom
