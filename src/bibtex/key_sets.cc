// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/key_sets.h"

#include <algorithm>
#include <cstring>

#include "text/ascii.h"

namespace refloom {

// FNV-1a over the lowered bytes, so that keys equal under holds() also hash alike; the two must
// keep ignoring case in the same way. The last step mixes high bits into the low ones.
std::uint64_t KeySet::hashOf(std::string_view key) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : key) {
    hash = (hash ^ static_cast<unsigned char>(ascii::toLower(c))) * 1099511628211ull;
  }
  return hash ^ (hash >> 29);
}

// `slot` must not be empty, since its number less one is the index. Texts are compared only when
// the full hashes agree.
bool KeySet::holds(Slot slot, std::string_view key, std::uint64_t hash) const {
  const Key& candidate = keys_[slot.keyNumber - 1];
  return candidate.hash == hash &&
         ascii::equalsIgnoringCase({text_.data() + candidate.offset, candidate.size}, key);
}

std::string_view KeySet::comparedPart(std::string_view key) {
  return key.substr(0, std::min(key.size(), kLongestKey));
}

bool KeySet::insert(std::string_view key) {
  key = comparedPart(key);
  return insertHashed(key, hashOf(key));
}

// `key` must already be cut by comparedPart and `hash` made from the cut key. Growth comes before
// the search, because a rebuild would leave the found slot stale.
bool KeySet::insertHashed(std::string_view key, std::uint64_t hash) {
  // At most half full, so that probes stay short.
  if ((keys_.size() + 1) * 2 > table_.capacity()) {
    table_.rebuild(
        table_.capacity() == 0 ? 64 : table_.capacity() * 2, [](Slot) { return true; },
        [&](Slot slot) { return keys_[slot.keyNumber - 1].hash; });
  }
  Slot& at = table_.find(hash, holding(key, hash));
  if (!at.empty()) return false;
  // The offset is the text's size before the key is appended, so this line must come first.
  keys_.push_back({text_.size(), key.size(), hash});
  text_.append(key);
  // The size after push_back is the index plus one: the first key gets 1, which leaves 0 for empty
  // slots.
  table_.fill(at, Slot{static_cast<std::uint32_t>(keys_.size())});
  return true;
}

bool KeySet::contains(std::string_view key) const {
  // Until the first insert the table has no slots to search.
  if (keys_.empty()) return false;
  key = comparedPart(key);
  const std::uint64_t hash = hashOf(key);
  return !table_.find(hash, holding(key, hash)).empty();
}

std::string_view trimmedAccession(std::string_view accession) {
  const char* begin = accession.data();
  const char* end = accession.data() + accession.size();
  while (begin < end && ascii::isSpace(*begin)) ++begin;
  while (end > begin && ascii::isSpace(end[-1])) --end;
  return {begin, static_cast<std::size_t>(end - begin)};
}

std::uint64_t AccessionIndex::hashOf(std::string_view accession) {
  // Eight bytes at a time: each record's number is hashed once as it is read
  // and once as it is looked up, and a byte at a time made a long chain of
  // multiplications.
  constexpr std::uint64_t kFactor = 0x9E3779B97F4A7C15ull;
  const auto mix = [](std::uint64_t hash, std::uint64_t bytes) {
    hash = (hash ^ bytes) * kFactor;
    return hash ^ (hash >> 29);
  };
  // Seeding with the size keeps apart numbers whose last bytes differ only by leading zero bytes,
  // which leave `rest` the same.
  std::uint64_t hash = accession.size() * kFactor;
  std::size_t at = 0;
  // A number of 20 bytes is mixed as two words, at 0 and 8, and its last 4 bytes go into `rest`.
  for (; accession.size() - at >= 8; at += 8) {
    std::uint64_t bytes = 0;
    // Copying avoids an unaligned read. The word depends on the machine's byte order, so the hash
    // suits only tables in memory.
    std::memcpy(&bytes, accession.data() + at, sizeof bytes);
    hash = mix(hash, bytes);
  }
  std::uint64_t rest = 0;
  for (; at < accession.size(); ++at) rest = rest << 8 | static_cast<unsigned char>(accession[at]);
  hash = mix(hash, rest);
  // Brings the high half into the low half, which is the part a slot keeps as hashBits.
  return hash ^ (hash >> 32);
}

bool AccessionIndex::insert(std::string_view accession, std::string_view key) {
  accession = trimmedAccession(accession);
  if (accession.empty()) return false;
  return insertHashed(accession, key, hashOf(accession));
}

// An empty result means either that the number was added or that it was blank and left out; size()
// grows only in the first case.
std::optional<std::size_t> AccessionIndex::placeOrInsert(std::string_view accession,
                                                         std::string_view key) {
  accession = trimmedAccession(accession);
  if (accession.empty()) return std::nullopt;
  return placeOrInsertHashed(accession, key, hashOf(accession));
}

std::optional<std::size_t> AccessionIndex::placeOrInsertHashed(std::string_view accession,
                                                               std::string_view key,
                                                               std::uint64_t hash) {
  // At most half full, so that probes stay short.
  if ((accessions_.size() + 1) * 2 > table_.capacity()) {
    // The low half kept in each slot is enough to place it again, so growing does not read
    // accessions_.
    table_.rebuild(
        table_.capacity() == 0 ? 64 : table_.capacity() * 2, [](Slot) { return true; },
        [](Slot slot) { return slot.hashBits; });
  }
  Slot& at = table_.find(hash, holding(accession, hash));
  if (!at.empty()) return at.number - 1;
  // The key must follow its number directly in text_, as keyOf relies on it: "A12" with key
  // "smith2003" at offset 0 puts the key at offset 3.
  accessions_.push_back({text_.size(), accession.size(), key.size(), hash});
  text_.append(accession);
  text_.append(key);
  table_.fill(
      at, Slot{static_cast<std::uint32_t>(accessions_.size()), static_cast<std::uint32_t>(hash)});
  return std::nullopt;
}

std::optional<std::size_t> AccessionIndex::placeOf(std::string_view accession) const {
  accession = trimmedAccession(accession);
  if (accessions_.empty() || accession.empty()) return std::nullopt;
  const std::uint64_t hash = hashOf(accession);
  const Slot slot = table_.find(hash, holding(accession, hash));
  if (slot.empty()) return std::nullopt;
  return slot.number - 1;
}

std::optional<std::string_view> AccessionIndex::keyOf(std::string_view accession) const {
  const std::optional<std::size_t> place = placeOf(accession);
  if (!place) return std::nullopt;
  const Accession& found = accessions_[*place];
  // Points into text_, which a later insert may move.
  return std::string_view(text_.data() + found.offset + found.size, found.keySize);
}

}  // namespace refloom
