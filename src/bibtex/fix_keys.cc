// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// fixKeys with the key table: the records holding each current key found by
// one probe of an open-addressing table, in time linear in the records.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "bibtex/key_suffixes.h"
#include "bibtex/open_table.h"

namespace refloom {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

// For every current key, the records not yet fixed that hold it, as a chain
// in list order through `next`. The chains sit in an open-addressing table
// that never deletes: a chain whose head is already fixed has been taken
// apart and counts as absent, and its slot is dropped at the next rebuild.
class KeyHolders {
 public:
  explicit KeyHolders(std::vector<std::string>& keys) : keys_(keys), next_(keys.size(), kNone) {
    rebuild(capacityFor(keys.size()), 0);
    // Slots are met in random order; fetching them a little ahead hides most
    // of the cache misses of a large list. Each key is hashed once: the hash
    // that drives the prefetch is kept until its record is filed.
    constexpr std::uint32_t kAhead = 16;
    std::array<std::size_t, kAhead> hashesAhead{};
    for (std::uint32_t i = 0; i < kAhead && i < keys.size(); ++i) hashesAhead[i] = hashOf(keys[i]);
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
      std::size_t& pending = hashesAhead[i % kAhead];
      const std::size_t hash = pending;
      if (i + kAhead < keys.size()) {
        pending = hashOf(keys[i + kAhead]);
        table_.prefetch(pending);
      }
      add(i, 0, hash);
    }
  }

  std::uint32_t next(std::uint32_t i) const { return next_[i]; }

  // Files record `i` under its current key, keeping chains in list order;
  // records before `firstOpen` are fixed and belong to no chain.
  void add(std::uint32_t i, std::uint32_t firstOpen) { add(i, firstOpen, hashOf(keys_[i])); }

 private:
  void add(std::uint32_t i, std::uint32_t firstOpen, std::size_t hash) {
    next_[i] = kNone;
    Slot& slot = slotFor(i, firstOpen, hash);
    if (slot.head == kNone || slot.head < firstOpen) {
      slot.head = slot.tail = i;
    } else if (i > slot.tail) {
      next_[slot.tail] = i;
      slot.tail = i;
    } else if (i < slot.head) {
      next_[i] = slot.head;
      slot.head = i;
    } else {
      std::uint32_t before = slot.head;
      while (next_[before] < i) before = next_[before];
      next_[i] = next_[before];
      next_[before] = i;
    }
  }

  // `holder` is a record in the chain; while the chain is open its key is
  // the chain's key (a record changes its key only when its chain is taken
  // apart). An empty slot has no holder.
  struct Slot {
    std::uint32_t hashTag = 0;
    std::uint32_t holder = kNone;
    std::uint32_t head = kNone;
    std::uint32_t tail = kNone;
    bool empty() const { return holder == kNone; }
  };

  static std::size_t capacityFor(std::size_t chains) {
    std::size_t capacity = 16;
    while (capacity < chains * 2) capacity *= 2;
    return capacity;
  }

  static std::size_t hashOf(const std::string& key) { return std::hash<std::string_view>{}(key); }

  // The open chain of record `i`'s key (whose hash is `hash`), or the empty
  // slot where it belongs.
  Slot& slotFor(std::uint32_t i, std::uint32_t firstOpen, std::size_t hash) {
    const std::string& key = keys_[i];
    // The hash's high half, which the slot's place does not use; a 32-bit
    // build (the browser's) has no high half and takes the whole hash.
    constexpr int kTagShift = sizeof hash > 4 ? 32 : 0;
    const auto tag = static_cast<std::uint32_t>(std::uint64_t{hash} >> kTagShift);
    Slot& slot = table_.find(hash, [&](const Slot& held) {
      return held.hashTag == tag && held.head >= firstOpen && keys_[held.holder] == key;
    });
    if (!slot.empty()) return slot;
    // At most three quarters full, stale slots included.
    if ((table_.occupied() + 1) * 4 > table_.capacity() * 3) {
      const std::size_t openChains =
          table_.countIf([&](const Slot& held) { return held.head >= firstOpen; });
      rebuild(capacityFor(openChains + 1), firstOpen);
      return slotFor(i, firstOpen, hash);
    }
    table_.fill(slot, Slot{tag, i, kNone, kNone});
    return slot;
  }

  // Drops the slots of chains taken apart: those whose head is fixed.
  void rebuild(std::size_t capacity, std::uint32_t firstOpen) {
    table_.rebuild(
        capacity, [&](const Slot& slot) { return slot.head >= firstOpen; },
        [&](const Slot& slot) { return hashOf(keys_[slot.holder]); });
  }

  std::vector<std::string>& keys_;
  std::vector<std::uint32_t> next_;
  OpenTable<Slot> table_;
};

}  // namespace

void fixKeys(std::vector<std::string>& keys) {
  KeyHolders holders(keys);
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    // Record i heads the chain of its key, since every record before it is
    // fixed; the chain is taken apart now.
    std::uint32_t later = holders.next(i);
    if (later == kNone) continue;
    for (std::size_t ordinal = 1; later != kNone; ++ordinal) {
      const std::uint32_t following = holders.next(later);
      keys[later].append(keySuffix(ordinal));
      holders.add(later, i + 1);
      later = following;
    }
    keys[i].push_back('a');
  }
}

}  // namespace refloom
