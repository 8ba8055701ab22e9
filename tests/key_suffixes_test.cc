// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/key_suffixes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "direct_key_rule.h"

namespace refloom {
namespace {

using Keys = std::vector<std::string>;

Keys fixed(Keys keys) {
  fixKeys(keys);
  return keys;
}

TEST(KeySuffix, RunsThroughLettersOnly) {
  EXPECT_EQ(keySuffix(0), "a");
  EXPECT_EQ(keySuffix(1), "b");
  EXPECT_EQ(keySuffix(25), "z");
  EXPECT_EQ(keySuffix(26), "aa");
  EXPECT_EQ(keySuffix(27), "ab");
  EXPECT_EQ(keySuffix(51), "az");
  EXPECT_EQ(keySuffix(52), "ba");
  EXPECT_EQ(keySuffix(26 + 26 * 26 - 1), "zz");
  EXPECT_EQ(keySuffix(26 + 26 * 26), "aaa");
}

TEST(FixKeys, SharedKeysGetLettersInListOrder) {
  EXPECT_EQ(fixed({"li2004", "li2004"}), (Keys{"li2004a", "li2004b"}));
  EXPECT_EQ(fixed({"smith2005", "x", "smith2005", "smith2005"}),
            (Keys{"smith2005a", "x", "smith2005b", "smith2005c"}));
}

TEST(FixKeys, UniqueAndCaseDifferentKeysStayAsTheyAre) {
  EXPECT_EQ(fixed({"garcia-Lopez2005", "garcia-lopez2005", "once"}),
            (Keys{"garcia-Lopez2005", "garcia-lopez2005", "once"}));
}

TEST(FixKeys, EmptyKeysOfSkippedRecordsMatchTheTrailingEmptyKey) {
  EXPECT_EQ(fixed({"smith2003", "", "smith2003", ""}),
            (Keys{"smith2003a", "a", "smith2003b", "b"}));
  EXPECT_EQ(fixed({"", "", ""}), (Keys{"a", "b", "c"}));
}

TEST(FixKeys, RenamedKeysTakePartWithTheirNewText) {
  // The second 'x' becomes 'xb' and then meets the later 'xb'.
  EXPECT_EQ(fixed({"x", "x", "xa", "xb"}), (Keys{"xa", "xba", "xa", "xbb"}));
}

TEST(FixKeys, ThirtyEqualKeysGoOnWithTwoLetters) {
  Keys keys(30, "wang2010");
  Keys want;
  for (std::size_t i = 0; i < 30; ++i) want.push_back("wang2010" + keySuffix(i));
  EXPECT_EQ(fixed(keys), want);
  EXPECT_EQ(want[26], "wang2010aa");
  EXPECT_EQ(want[29], "wang2010ad");
}

// Keys glued from `parts` pieces (0 to parts - 1 of them) of a tiny
// alphabet, whose pieces end in suffix letters, so renamed keys meet keys
// further down and renames cascade.
Keys tinyAlphabetKeys(std::mt19937& random, std::size_t count, unsigned parts) {
  static const std::vector<std::string> kPieces = {"", "x", "a", "b", "xa", "xb", "y", "ab"};
  Keys keys(count);
  for (std::string& key : keys) {
    for (unsigned part = random() % parts; part > 0; --part) {
      key += kPieces[random() % kPieces.size()];
    }
  }
  return keys;
}

TEST(FixKeys, MatchesTheDirectRuleOnRandomShortLists) {
  std::mt19937 random(2024);
  for (int round = 0; round < 5000; ++round) {
    const Keys keys = tinyAlphabetKeys(random, random() % 12, 3);
    ASSERT_EQ(fixed(keys), testing::fixedDirectly(keys)) << "round " << round;
  }
}

// Lists far longer than any window or table an implementation may keep
// (look-ahead, first table sizes, rehashes), with groups of hundreds of equal
// keys, keys of up to five pieces, and distinct keys mixed in to make the
// table grow.
TEST(FixKeys, MatchesTheDirectRuleOnListsOfThousandsOfKeys) {
  std::mt19937 random(2025);
  for (const std::size_t count : {17, 33, 100, 257, 1000, 4097}) {
    for (const unsigned parts : {2u, 3u, 6u}) {
      Keys keys = tinyAlphabetKeys(random, count, parts);
      for (std::size_t i = 0; i < keys.size(); i += 1 + random() % 4) {
        keys[i] += std::to_string(i);
      }
      ASSERT_EQ(fixed(keys), testing::fixedDirectly(keys))
          << count << " keys of up to " << parts - 1 << " pieces";
    }
  }
}

// Every run of equal keys followed by the spellings its renames will take,
// in both orders, so each rename lands in a group that already exists,
// before or after the records still to come.
TEST(FixKeys, MatchesTheDirectRuleWhenRenamesMeetLaterKeys) {
  Keys keys;
  for (int group = 0; group < 60; ++group) {
    const std::string base = "k" + std::to_string(group % 7);
    for (int i = 0; i < 30; ++i) keys.push_back(base);
    for (std::size_t ordinal = 1; ordinal < 30; ordinal += 1 + group % 3) {
      keys.push_back(base + keySuffix(ordinal));
      keys.insert(keys.end() - 20, base + keySuffix(ordinal) + "a");
    }
  }
  ASSERT_GT(keys.size(), 2000u);
  EXPECT_EQ(fixed(keys), testing::fixedDirectly(keys));
}

}  // namespace
}  // namespace refloom
