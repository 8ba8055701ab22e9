// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Letter suffixes that tell apart records sharing a citation key.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

}  // namespace refloom
