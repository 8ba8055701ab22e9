// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The papers of a BibTeX file read by their fields, in blocks of any size.
#include "bibtex/paper_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace refloom {
namespace {

// author, title, journal, year, volume, issue, pages
using Fields = std::array<std::string, kPaperFieldCount>;

PaperDigest paperOf(const Fields& fields) {
  PaperFields paper;
  ValueDigest value;
  for (std::size_t i = 0; i < kPaperFieldCount; ++i) {
    value.feed(fields[i]);
    const bool empty = value.empty();
    paper.set(static_cast<PaperField>(i), value.finish(), empty);
  }
  return paper.digest();
}

struct Found {
  std::string key;
  Fields fields;
};

struct ScanCase {
  std::string name;
  std::string file;
  std::vector<Found> found;  // every paper the file gives
};

// The file fed whole, a byte at a time and in blocks of seven bytes.
std::vector<PaperIndex> scanned(const std::string& file) {
  std::vector<PaperIndex> indexes(3);
  const std::size_t blocks[] = {file.size() + 1, 1, 7};
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    EntryFieldScanner scanner(indexes[i]);
    for (std::size_t at = 0; at < file.size(); at += blocks[i]) {
      scanner.feed(std::string_view(file).substr(at, blocks[i]));
    }
    scanner.finish();
  }
  return indexes;
}

TEST(EntryFieldScanner, FindsThePapersOfAFile) {
  const ScanCase cases[] = {
      {"DefaultEntry",
       "@article { smith2001,\n     Journal = {Nature},\n     Year = {2001},\n     Title = "
       "{Cells},\n"
       "     Author = {Smith, J},\n     Pages = {1--2}\n}\n\n",
       {{"smith2001", {"Smith, J", "Cells", "Nature", "2001", "", "", "1--2"}}}},
      {"QuotesBareAndJoinedValues",
       "junk @Article(k1, TITLE = \"A {\"}b\" # { c}, year = 1999, author={X}) more",
       {{"k1", {"X", "A {\"}b c", "", "1999", "", "", ""}}}},
      // Case and white space do not count; the first of a repeated field does.
      {"CaseAndWhiteSpace",
       "@misc{k2, title = {  The\n\tCELL }, title = {Other}}",
       {{"k2", {"", "the cell", "", "", "", "", ""}}}},
      // An entry with a library value, or without a title, gives no paper;
      // comments and strings give none; braces in a value are not an end.
      {"WhatGivesNoPaper",
       "@string{t = {x}}\n@comment{k3, title = {y}}\n@article{k4, title = {T}, library = {WOS:1}}\n"
       "@article{k5, author = {A}}\n@article{k6, abstract = {a {b} c}, title = {{T}wo}}\n",
       {{"k6", {"", "{T}wo", "", "", "", "", ""}}}},
      // A broken entry ends where BibTeX stops reading it; the next is read.
      {"BrokenEntryThenAGoodOne",
       "@article{k7, title = {Cut}, = }\n@article{k8, title = {Whole}",
       {{"k7", {"", "Cut", "", "", "", "", ""}}, {"k8", {"", "Whole", "", "", "", "", ""}}}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const PaperIndex& index : scanned(c.file)) {
      EXPECT_EQ(index.size(), c.found.size());
      for (const Found& found : c.found) {
        const auto key = index.keyOf(paperOf(found.fields));
        ASSERT_TRUE(key.has_value()) << found.key;
        EXPECT_EQ(*key, found.key);
      }
    }
  }
}

// Any field differing gives another paper; a missing field is an empty one.
TEST(PaperDigest, TellsFieldsApart) {
  const Fields base = {"Smith, J", "Cells", "Nature", "2001", "5", "2", "1--2"};
  const PaperDigest digest = paperOf(base);
  for (std::size_t i = 0; i < kPaperFieldCount; ++i) {
    Fields other = base;
    other[i] += "x";
    EXPECT_NE(paperOf(other), digest) << i;
    // A value moved to the next field is another paper too.
    if (i + 1 < kPaperFieldCount) {
      Fields moved = base;
      moved[i + 1] = moved[i] + moved[i + 1];
      moved[i].clear();
      EXPECT_NE(paperOf(moved), digest) << i;
    }
  }
  Fields spaced = base;
  spaced[1] = " CELLS\n";
  EXPECT_EQ(paperOf(spaced), digest);
}

}  // namespace
}  // namespace refloom
