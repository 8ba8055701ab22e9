// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Letter suffixes that tell apart records sharing a citation key, and the
// rule that moves a key off one already taken.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bibtex/key_sets.h"

namespace refloom {

// The suffix of the record at `ordinal` (from 0) within a group of equal
// keys: a..z, then aa, ab, ..., az, ba, ..., so keys stay plain letters.
std::string keySuffix(std::size_t ordinal);

// Gives suffixes to `keys`, in list order, exactly as if each record in turn
// compared its current key with the current keys of all later records: every
// later record with an equal key gets the next suffix from 'b' on, and the
// record itself then gets 'a'. Keys renamed by an earlier record take part
// with their new text. Runs in expected linear time.
void fixKeys(std::vector<std::string>& keys);

// The longest base of a key moved off a taken one: with its suffix letters
// (never near 16 of them) it stays within the bytes a KeySet compares.
inline constexpr std::size_t kLongestMovedBase = kLongestKey - 16;

// A key that was changed because it was taken.
struct KeyChange {
  std::size_t record;
  std::string before;
};

// Moves every record that has an entry off keys that are taken, in list
// order: off `taken` (the keys of the output file) and off the keys given to
// the entries before it in this run. Such a record gets its key before the
// suffixes (its first `baseSizes[i]` bytes, at most kLongestMovedBase)
// plus the first of a, b, ..., z,
// aa, ab, ... that gives a key neither taken nor held by any entry of this
// run. `hasEntry[i]` tells which records have an entry; others keep their
// keys and take no part. Returns the changes in list order.
std::vector<KeyChange> avoidTakenKeys(std::vector<std::string>& keys,
                                      const std::vector<std::size_t>& baseSizes,
                                      const std::vector<bool>& hasEntry, const KeySet& taken);

}  // namespace refloom
