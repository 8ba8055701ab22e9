// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Keys already taken: reading them from a BibTeX file, and moving new
// entries off them.
#include "driver/taken_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "driver/key_suffixes.h"
#include "test_support.h"

namespace refloom {
namespace {

struct LineCase {
  const char* line;
  std::optional<std::string_view> key;
};

TEST(EntryKeyOf, FindsTheKeyOfLinesThatOpenAnEntry) {
  const LineCase cases[] = {
      {"@article { smith2003a,", "smith2003a"},
      {"@article{smith2003a,", "smith2003a"},
      {" \t@Book( Jones99 ,", "Jones99"},
      {"@misc{key}", "key"},
      {"@misc{key)", "key"},
      {"@misc{a\tb", "a"},
      {"@misc{x\r", "x"},
      {"@misc{o'brien2009,", "o'brien2009"},
      {"@misc{", ""},
      {"@COMMENT{not,", std::nullopt},
      {"@String{acm = {ACM}}", std::nullopt},
      {"@preamble{x", std::nullopt},
      {"@comments{x,", "x"},
      {"@{x,", std::nullopt},
      {"@article x,", std::nullopt},
      {"@arti-cle{x,", std::nullopt},
      {"  Author = {me@example.org},", std::nullopt},
      {"x @article{y,", std::nullopt},
      {"", std::nullopt},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(entryKeyOf(c.line), c.key) << c.line;
  }
}

TEST(KeySet, IgnoresTheCaseOfAsciiLettersOnly) {
  KeySet keys;
  keys.insert("Smith2003");
  EXPECT_TRUE(keys.contains("smith2003"));
  EXPECT_TRUE(keys.contains("SMITH2003"));
  EXPECT_FALSE(keys.contains("smith2003a"));
  keys.insert("\xc3\x85gren2001");  // 'Å' in UTF-8
  EXPECT_TRUE(keys.contains("\xc3\x85GREN2001"));
  EXPECT_FALSE(keys.contains("\xc3\xa5gren2001"));  // 'å' is another key to BibTeX
}

// However a file is cut into blocks, the same keys come out.
TEST(EntryKeyScanner, GivesTheSameKeysForEveryBlockSize) {
  const std::string file =
      "% a comment line with @article{notakey, in it\n"
      "@article { first2001,\n     Author = {A and me@example.org}\n}\n\n"
      "  @Book{Second,\n  title = {x}}\n"
      "@string{s = {y}}\n"
      "\t@misc( third ,\n" +
      std::string(70000, 'z') + " @misc{hidden,\n" +
      "@article{" + std::string(300, 'k') + ",\n"
      "@misc{last}";
  const std::vector<std::string> want = {"first2001", "second", "third", std::string(300, 'k'),
                                         "last"};
  for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64},
                            std::size_t{4096}, file.size()}) {
    KeySet keys;
    EntryKeyScanner scanner(keys);
    for (std::size_t at = 0; at < file.size(); at += block) {
      scanner.feed(std::string_view(file).substr(at, block));
    }
    scanner.finish();
    SCOPED_TRACE(block);
    EXPECT_EQ(keys.size(), want.size());
    for (const std::string& key : want) EXPECT_TRUE(keys.contains(key)) << key;
    EXPECT_FALSE(keys.contains("notakey"));
    EXPECT_FALSE(keys.contains("hidden"));
  }
}

// The rule written out directly: for each record with an entry, in order,
// a taken key becomes its base plus the first suffix that gives a key not
// taken and not held by any entry of the run.
std::vector<std::string> movedOffTakenKeys(std::vector<std::string> keys,
                                           const std::vector<std::size_t>& baseSizes,
                                           const std::vector<bool>& hasEntry,
                                           const std::vector<std::string>& fileKeys) {
  auto lowered = [](std::string key) {
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
  };
  std::set<std::string> given;
  for (const std::string& key : fileKeys) given.insert(lowered(key));
  std::set<std::string> run;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (hasEntry[i]) run.insert(lowered(keys[i]));
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!hasEntry[i]) continue;
    if (given.contains(lowered(keys[i]))) {
      for (std::size_t ordinal = 0;; ++ordinal) {
        const std::string candidate = keys[i].substr(0, baseSizes[i]) + keySuffix(ordinal);
        if (!given.contains(lowered(candidate)) && !run.contains(lowered(candidate))) {
          keys[i] = candidate;
          break;
        }
      }
    }
    given.insert(lowered(keys[i]));
  }
  return keys;
}

struct SuffixedKeys {
  std::vector<std::string> keys;
  std::vector<std::size_t> baseSizes;
};

SuffixedKeys suffixed(std::vector<std::string> keys) {
  SuffixedKeys run;
  for (const std::string& key : keys) run.baseSizes.push_back(key.size());
  fixKeys(keys);
  run.keys = std::move(keys);
  return run;
}

struct RuleCase {
  const char* name;
  std::vector<std::string> fileKeys;
  std::vector<std::string> keys;  // before any suffix
  std::vector<std::string> want;
};

TEST(AvoidTakenKeys, Examples) {
  const RuleCase cases[] = {
      {"KeyInTheFile", {"wang2024"}, {"wang2024"}, {"wang2024a"}},
      {"LettersInTheFileAreSkipped",
       {"smith2003a", "smith2003b"},
       {"smith2003", "smith2003"},
       {"smith2003c", "smith2003d"}},
      {"FileKeyOfAnotherCase", {"Wang2024"}, {"wang2024"}, {"wang2024a"}},
      {"SuffixedLookalikesInTheRun", {}, {"x", "x", "xa", "xb"}, {"xa", "xba", "xaa", "xbb"}},
      {"KeysDifferingInCaseOnly",
       {},
       {"garcia-Lopez2005", "garcia-lopez2005"},
       {"garcia-Lopez2005", "garcia-lopez2005a"}},
      {"FreeKeysStay", {"other2001"}, {"smith2003", "li2004"}, {"smith2003", "li2004"}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    SuffixedKeys run = suffixed(c.keys);
    KeySet taken;
    for (const std::string& key : c.fileKeys) taken.insert(key);
    const std::vector<bool> hasEntry(run.keys.size(), true);
    avoidTakenKeys(run.keys, run.baseSizes, hasEntry, taken);
    EXPECT_EQ(run.keys, c.want);
  }
}

TEST(AvoidTakenKeys, RecordsWithoutAnEntryNeitherMoveNorTakeKeys) {
  SuffixedKeys run = suffixed({"x2001", "y2001", "y2001"});
  KeySet taken;
  taken.insert("x2001");
  const std::vector<bool> hasEntry = {false, true, false};
  const std::vector<KeyChange> changes = avoidTakenKeys(run.keys, run.baseSizes, hasEntry, taken);
  EXPECT_EQ(run.keys, (std::vector<std::string>{"x2001", "y2001a", "y2001b"}));
  EXPECT_TRUE(changes.empty());
}

TEST(AvoidTakenKeys, ReportsEachChangeWithTheKeyBefore) {
  SuffixedKeys run = suffixed({"a1", "b1", "a1"});
  KeySet taken;
  taken.insert("a1a");
  const std::vector<KeyChange> changes =
      avoidTakenKeys(run.keys, run.baseSizes, std::vector<bool>(3, true), taken);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].record, 0u);
  EXPECT_EQ(changes[0].before, "a1a");
  EXPECT_EQ(run.keys, (std::vector<std::string>{"a1c", "b1", "a1b"}));
}

// Thousands of keys from a tiny alphabet, in long groups and with keys that
// look like suffixed ones, against the rule written out directly; and the
// result never repeats a key, nor a key of the file.
TEST(AvoidTakenKeys, MatchesTheDirectRuleOnRandomLists) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    const std::size_t count = 1 + random() % (round < 150 ? 40 : 3000);
    std::vector<std::string> original;
    for (std::size_t i = 0; i < count; ++i) {
      std::string key(1 + random() % 3, 'x');
      for (char& c : key) c = "xXab"[random() % 4];
      original.push_back(key);
    }
    std::vector<std::string> fileKeys;
    for (std::size_t i = random() % 30; i > 0; --i) {
      fileKeys.push_back(original[random() % count] + keySuffix(random() % 40));
    }
    std::vector<bool> hasEntry(count);
    for (std::size_t i = 0; i < count; ++i) hasEntry[i] = random() % 5 != 0;

    SuffixedKeys run = suffixed(original);
    const std::vector<std::string> want = movedOffTakenKeys(run.keys, run.baseSizes, hasEntry, fileKeys);
    KeySet taken;
    for (const std::string& key : fileKeys) taken.insert(key);
    avoidTakenKeys(run.keys, run.baseSizes, hasEntry, taken);
    ASSERT_EQ(run.keys, want) << "round " << round;

    KeySet seen = taken;
    for (std::size_t i = 0; i < count; ++i) {
      if (!hasEntry[i]) continue;
      ASSERT_FALSE(seen.contains(run.keys[i])) << run.keys[i] << " twice, round " << round;
      seen.insert(run.keys[i]);
    }
  }
}

}  // namespace
}  // namespace refloom
