// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/key_suffixes.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "text/ascii.h"

namespace refloom {

std::string keySuffix(std::size_t ordinal) {
  // Bijective base 26: 1 -> a, 26 -> z, 27 -> aa.
  std::string letters;
  for (std::size_t n = ordinal + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('a' + (n - 1) % 26));
  }
  return letters;
}

std::vector<KeyChange> avoidTakenKeys(std::vector<std::string>& keys,
                                      const std::vector<std::size_t>& baseSizes,
                                      const std::vector<bool>& hasEntry, const KeySet& taken) {
  // A record's key is given already in this run exactly when an earlier
  // entry holds it: a key moved off a taken one is never a key of the run,
  // and the first holder of a key moves only when the file holds it.
  KeySet runKeys;
  std::vector<bool> firstHolder(keys.size(), false);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (hasEntry[i]) firstHolder[i] = runKeys.insert(keys[i]);
  }
  KeySet moved;  // the keys given instead of taken ones
  // Candidates of one base are tried in order, and a key once taken stays
  // taken, so the next search for that base starts where the last one ended.
  std::unordered_map<std::string, std::size_t> nextOrdinal;
  std::vector<KeyChange> changes;
  std::string candidate;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!hasEntry[i] || (firstHolder[i] && !taken.contains(keys[i]))) continue;
    // Suffix letters must fall within the bytes compared, so a longer base
    // is cut where they still do.
    const std::string_view base =
        std::string_view(keys[i]).substr(0, std::min(baseSizes[i], kLongestMovedBase));
    std::string loweredBase{base};
    for (char& c : loweredBase) c = ascii::toLower(c);
    std::size_t& ordinal = nextOrdinal[loweredBase];
    for (;; ++ordinal) {
      candidate.assign(base);
      candidate.append(keySuffix(ordinal));
      if (!taken.contains(candidate) && !runKeys.contains(candidate) &&
          !moved.contains(candidate)) {
        break;
      }
    }
    ++ordinal;
    moved.insert(candidate);
    changes.push_back({i, keys[i]});
    keys[i] = candidate;
  }
  return changes;
}

}  // namespace refloom
