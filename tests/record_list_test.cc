// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The record store: entry texts packed into blocks from the system.
#include "convert/record_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bibtex/entry_layout.h"
#include "entry_text.h"
#include "sys/memory.h"

namespace refloom {
namespace {

// The entry text after the key, as the writer gives it for the record alone.
std::string fieldsOf(const ArticleRecord& record, const EntryLayout& layout) {
  const std::string entry = testing::entryText(record, layout);
  const std::size_t opening = entryOpening(record.type).size() + record.key.size();
  return entry.empty() ? std::string() : entry.substr(opening);
}

// Records of many sizes, with and without entries and special bytes, and
// one larger than any block the store makes by itself.
std::vector<ArticleRecord> manyRecords() {
  std::vector<ArticleRecord> records;
  for (int i = 0; i < 3000; ++i) {
    ArticleRecord record;
    record.key = "key" + std::to_string(i);
    if (i % 7 != 3) record.author = "Author " + std::to_string(i);
    record.title = std::string(static_cast<std::size_t>(i % 500), 'a' + i % 26);
    if (i % 5 == 0) record.abstract = std::string(static_cast<std::size_t>(i * 3), '%');
    if (i % 11 == 0) record.type = EntryType::kBook;
    records.push_back(record);
  }
  records[1500].abstract = std::string((std::size_t{9} << 20) + 1, 'z');
  return records;
}

// Reads every entry back and compares it with the writer's text of the
// record alone; read once all are added, so that a later entry overwriting
// an earlier one shows too.
void expectEveryEntry(RecordList& list, const std::vector<ArticleRecord>& records,
                      const EntryLayout& layout) {
  ASSERT_EQ(list.size(), records.size());
  RecordList::Reader reader(list);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string fields = fieldsOf(records[i], layout);
    ASSERT_EQ(reader.next(), fields) << i;
    ASSERT_EQ(reader.error(), 0);
    EXPECT_EQ(list.hasEntry(i), !fields.empty());
    EXPECT_EQ(list.keys()[i], records[i].key);
    EXPECT_EQ(list.entryType(i), records[i].type);
  }
}

TEST(RecordList, KeepsEveryEntryAsTheWriterGivesItAlone) {
  const std::vector<ArticleRecord> records = manyRecords();
  for (const EntryLayout* layout : {&kDefaultLayout, &kFullLayout}) {
    RecordList list(*layout);
    for (const ArticleRecord& record : records) list.add(record);
    EXPECT_FALSE(list.putAside());
    expectEveryEntry(list, records, *layout);
  }
}

// With a limit far below the entries' size, nearly every block goes to the
// scratch file and comes back the same, the one larger than any block too.
TEST(RecordList, GivesBackTheEntriesPutAsideAsTheyWere) {
  const std::vector<ArticleRecord> records = manyRecords();
  const std::string near = ::testing::TempDir() + "out.bib";
  for (const std::size_t limit : {std::size_t{1}, std::size_t{200} << 10}) {
    RecordList list(kFullLayout);
    list.putAsideBeyond(limit, near.c_str());
    for (const ArticleRecord& record : records) list.add(record);
    EXPECT_TRUE(list.putAside()) << limit;
    expectEveryEntry(list, records, kFullLayout);
  }
}

// A list takes the records of lists made on their own, whose blocks went to
// its scratch file, leaving some out: the others come back as they were.
TEST(RecordList, TakesTheRecordsOfOtherListsFromTheScratchFile) {
  const std::vector<ArticleRecord> records = manyRecords();
  const std::string beside = ::testing::TempDir() + "out.bib";
  RecordList run(kFullLayout);
  run.putAsideBeyond(std::size_t{1} << 20, beside.c_str());
  ASSERT_NE(run.scratch(), nullptr);
  RecordList part(kFullLayout);
  std::vector<ArticleRecord> kept;
  constexpr std::size_t kPartSize = 700;
  for (std::size_t first = 0; first < records.size(); first += kPartSize) {
    part.clear();
    const std::size_t end = std::min(records.size(), first + kPartSize);
    for (std::size_t i = first; i < end; ++i) part.add(records[i]);
    ASSERT_TRUE(part.putBlocksAsideIn(*run.scratch()));
    run.takeBlocksOf(part);
    for (std::size_t i = first; i < end; ++i) {
      // Every third is left out; runs of them too.
      if (i % 3 == 0 || (i > 1000 && i < 1010)) {
        run.leaveOut(part, i - first);
      } else {
        run.addTaken(part, i - first);
        kept.push_back(records[i]);
      }
    }
  }
  EXPECT_TRUE(run.putAside());
  expectEveryEntry(run, kept, kFullLayout);
}

// A folder where no scratch file can be made keeps every entry in memory.
TEST(RecordList, KeepsTheEntriesInMemoryWhereNoScratchFileCanBeMade) {
  const std::vector<ArticleRecord> records = manyRecords();
  RecordList list(kDefaultLayout);
  list.putAsideBeyond(1, "/nonexistent-folder/out.bib");
  for (const ArticleRecord& record : records) list.add(record);
  EXPECT_FALSE(list.putAside());
  expectEveryEntry(list, records, kDefaultLayout);
}

// Under the address sanitizer the room not yet given to an entry is marked
// unused, so that a writer overrunning its room is reported.
TEST(RecordList, RoomNotGivenOutIsMarkedUnusedUnderTheAddressSanitizer) {
#ifndef REFLOOM_ADDRESS_SANITIZER
  GTEST_SKIP() << "not built with the address sanitizer (REFLOOM_SANITIZE)";
#else
  RecordList list;
  const std::vector<ArticleRecord> records = manyRecords();
  RecordList::Reader reader(list);
  for (const ArticleRecord& record : records) {
    list.add(record);
    const std::string_view entry = reader.next();
    if (entry.empty()) continue;
    ASSERT_EQ(__asan_region_is_poisoned(const_cast<char*>(entry.data()), entry.size()), nullptr);
    ASSERT_TRUE(__asan_address_is_poisoned(entry.data() + entry.size()))
        << "record " << list.size() - 1;
  }
#endif
}

}  // namespace
}  // namespace refloom
