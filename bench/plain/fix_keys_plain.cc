// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// fixKeys with standard containers (a hash map of groups): built in place of
// src/bibtex/fix_keys.cc for the benchmark's plain-keys variant, which holds
// the key table against it.
#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "bibtex/key_suffixes.h"

namespace refloom {

void fixKeys(std::vector<std::string>& keys) {
  // Records holding the same current key form a group. A group is never
  // removed: taken apart, it is emptied, and renamed records join the group
  // of their new text, or start one.
  std::unordered_map<std::string, std::uint32_t> groupOfKey;
  std::vector<std::vector<std::uint32_t>> groups;
  std::vector<std::uint32_t> groupOf(keys.size());
  groupOfKey.reserve(keys.size());
  groups.reserve(keys.size());
  const auto file = [&](std::uint32_t record) {
    const auto [at, added] = groupOfKey.try_emplace(keys[record], groups.size());
    if (added) groups.emplace_back();
    groups[at->second].push_back(record);
    groupOf[record] = at->second;
  };
  for (std::uint32_t i = 0; i < keys.size(); ++i) file(i);
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    // Every record before i is fixed and out of its group, so i comes first.
    std::vector<std::uint32_t> sharing;
    sharing.swap(groups[groupOf[i]]);
    if (sharing.size() == 1) continue;
    // Renamed records join a group at its end, which may be out of order.
    if (!std::is_sorted(sharing.begin(), sharing.end())) std::sort(sharing.begin(), sharing.end());
    for (std::size_t ordinal = 1; ordinal < sharing.size(); ++ordinal) {
      keys[sharing[ordinal]].append(keySuffix(ordinal));
      file(sharing[ordinal]);
    }
    keys[i].push_back('a');
  }
}

}  // namespace refloom
