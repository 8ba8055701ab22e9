// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The open-addressing table behind the key tables, driven with chosen hashes
// so that probes collide and wrap around the end of the table.
#include "bibtex/open_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace refloom {
namespace {

struct NumberSlot {
  std::uint32_t number = 0;  // 0 is empty
  std::uint32_t hash = 0;
  bool empty() const { return number == 0; }
};

// Finds `number`'s slot, or fills the empty one where it belongs.
NumberSlot& findOrAdd(OpenTable<NumberSlot>& table, std::uint32_t number, std::uint32_t hash) {
  NumberSlot& slot =
      table.find(hash, [&](const NumberSlot& held) { return held.number == number; });
  if (slot.empty()) table.fill(slot, NumberSlot{number, hash});
  return slot;
}

bool contains(const OpenTable<NumberSlot>& table, std::uint32_t number, std::uint32_t hash) {
  return !table.find(hash, [&](const NumberSlot& held) { return held.number == number; }).empty();
}

TEST(OpenTable, CollidingHashesProbeOnPastTheEndOfTheTable) {
  OpenTable<NumberSlot> table;
  table.rebuild(
      8, [](const NumberSlot&) { return true; }, [](const NumberSlot& s) { return s.hash; });
  // All from the last slot: the probe must wrap around to the first ones.
  for (std::uint32_t number = 1; number <= 5; ++number) findOrAdd(table, number, 7);
  EXPECT_EQ(table.occupied(), 5u);
  for (std::uint32_t number = 1; number <= 5; ++number) {
    EXPECT_TRUE(contains(table, number, 7)) << number;
    EXPECT_EQ(&findOrAdd(table, number, 7), &findOrAdd(table, number, 7 + 8)) << number;
  }
  EXPECT_FALSE(contains(table, 6, 7));
  EXPECT_EQ(table.occupied(), 5u);
}

TEST(OpenTable, RebuildKeepsWhatItIsToldAndFindsItAgain) {
  OpenTable<NumberSlot> table;
  const auto hashOf = [](const NumberSlot& slot) { return slot.hash; };
  table.rebuild(
      16, [](const NumberSlot&) { return true; }, hashOf);
  for (std::uint32_t number = 1; number <= 10; ++number) findOrAdd(table, number, number % 3);
  const auto isEven = [](const NumberSlot& slot) { return slot.number % 2 == 0; };
  EXPECT_EQ(table.countIf(isEven), 5u);

  table.rebuild(32, isEven, hashOf);
  EXPECT_EQ(table.capacity(), 32u);
  EXPECT_EQ(table.occupied(), 5u);
  for (std::uint32_t number = 1; number <= 10; ++number) {
    EXPECT_EQ(contains(table, number, number % 3), number % 2 == 0) << number;
  }
}

}  // namespace
}  // namespace refloom
