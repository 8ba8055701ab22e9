// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "driver/key_suffixes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace refloom {
namespace {

using Keys = std::vector<std::string>;

Keys fixed(Keys keys) {
  fixKeys(keys);
  return keys;
}

// The suffix rule written out directly: each record in turn compares its key
// with every later key, one by one. Quadratic, so only for small lists.
Keys fixedSlowly(Keys keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string key = keys[i];
    std::size_t matches = 0;
    for (std::size_t j = i + 1; j < keys.size(); ++j) {
      if (keys[j] == key) keys[j] += keySuffix(++matches);
    }
    if (matches > 0) keys[i] += keySuffix(0);
  }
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
  EXPECT_EQ(fixed({"smith2003", "", "smith2003", ""}), (Keys{"smith2003a", "a", "smith2003b", "b"}));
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

TEST(FixKeys, MatchesTheDirectRuleOnRandomLists) {
  // Tiny alphabets make keys that end in suffix letters, so renames cascade.
  std::mt19937 random(2024);
  const std::vector<std::string> pieces = {"", "x", "a", "b", "xa", "xb", "y", "ab"};
  for (int round = 0; round < 5000; ++round) {
    Keys keys(random() % 12);
    for (std::string& key : keys) {
      for (int parts = static_cast<int>(random() % 3); parts > 0; --parts) {
        key += pieces[random() % pieces.size()];
      }
    }
    ASSERT_EQ(fixed(keys), fixedSlowly(keys)) << "round " << round;
  }
}

}  // namespace
}  // namespace refloom
