// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// A hash table of small slots with open addressing and linear probing, the
// one behind both key tables: the caller says what a slot holds and when it
// matches; the probing, filling and growing are written here once.
#pragma once

#include <cstddef>
#include <vector>

namespace refloom {

// `Slot` is a small value whose default is an empty slot and whose `empty()`
// tells it so. Capacities are powers of two; slots are never removed, but a
// rebuild may leave some out.
template <typename Slot>
class OpenTable {
 public:
  std::size_t capacity() const { return slots_.size(); }
  // Filled slots, counting those that callers treat as stale.
  std::size_t occupied() const { return occupied_; }

  // The first slot from `hash` on that is empty or for which `matches` holds:
  // the slot sought, or the empty one where it belongs. The table must have
  // a capacity and an empty slot.
  template <typename Matches>
  Slot& find(std::size_t hash, Matches matches) {
    return probe(*this, hash, matches);
  }
  template <typename Matches>
  const Slot& find(std::size_t hash, Matches matches) const {
    return probe(*this, hash, matches);
  }

  // Puts `value` into `empty`, an empty slot that `find` returned.
  void fill(Slot& empty, const Slot& value) {
    empty = value;
    ++occupied_;
  }

  // Asks for the cache line where the probe for `hash` starts, ahead of use.
  void prefetch(std::size_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }

  // The number of filled slots for which `holds` is true.
  template <typename Predicate>
  std::size_t countIf(Predicate holds) const {
    std::size_t count = 0;
    for (const Slot& slot : slots_) count += !slot.empty() && holds(slot);
    return count;
  }

  // Starts over with `capacity` empty slots and puts back every filled slot
  // for which `keep` holds, each probed from `hashOf(slot)`.
  template <typename Keep, typename HashOf>
  void rebuild(std::size_t capacity, Keep keep, HashOf hashOf) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    mask_ = capacity - 1;
    occupied_ = 0;
    for (const Slot& slot : old) {
      if (slot.empty() || !keep(slot)) continue;
      std::size_t at = hashOf(slot) & mask_;
      while (!slots_[at].empty()) at = (at + 1) & mask_;
      slots_[at] = slot;
      ++occupied_;
    }
  }

 private:
  // The body of both `find`s; `Self` is the table, const or not.
  template <typename Self, typename Matches>
  static auto& probe(Self& self, std::size_t hash, Matches matches) {
    for (std::size_t at = hash & self.mask_;; at = (at + 1) & self.mask_) {
      auto& slot = self.slots_[at];
      if (slot.empty() || matches(slot)) return slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t occupied_ = 0;
};

}  // namespace refloom
