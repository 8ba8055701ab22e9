#include "driver/key_suffixes.h"

#include <cstdint>
#include <string_view>
#include <functional>

namespace refloom {

std::string keySuffix(std::size_t ordinal) {
  // Bijective base 26: 1 -> a, 26 -> z, 27 -> aa.
  std::string letters;
  for (std::size_t n = ordinal + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('a' + (n - 1) % 26));
  }
  return letters;
}

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

// Open-addressing table from a key's text to the chain of records holding it.
// Keys are views into the key list; an entry is erased before any of its
// holders changes its key, so a view never dangles.
class ChainTable {
 public:
  struct Chain {
    std::uint32_t head;
    std::uint32_t tail;
  };

  explicit ChainTable(std::size_t expected) { rehash(capacityFor(expected)); }

  // The chain of `key`, created empty (head kNone) when missing.
  Chain& chainOf(std::string_view key, std::size_t hash) {
    std::size_t i = hash & mask_;
    std::size_t firstFree = kNoSlot;
    for (;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.state == kEmpty) break;
      if (slot.state == kErased) {
        if (firstFree == kNoSlot) firstFree = i;
      } else if (slot.hash == hash && slot.key == key) {
        return slot.chain;
      }
    }
    if (firstFree == kNoSlot) {
      firstFree = i;
      ++occupied_;
    }
    Slot& slot = slots_[firstFree];
    slot = Slot{hash, key, {kNone, kNone}, kLive};
    if (occupied_ * 4 > slots_.size() * 3) {
      const std::size_t live = countLive();
      rehash(capacityFor(live));
      return chainOf(key, hash);
    }
    return slot.chain;
  }

  void erase(std::string_view key, std::size_t hash) {
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.state == kEmpty) return;
      if (slot.state == kLive && slot.hash == hash && slot.key == key) {
        slot.state = kErased;
        return;
      }
    }
  }

 private:
  enum State : std::uint8_t { kEmpty, kLive, kErased };
  struct Slot {
    std::size_t hash;
    std::string_view key;
    Chain chain;
    State state;
  };
  static constexpr std::size_t kNoSlot = SIZE_MAX;

  static std::size_t capacityFor(std::size_t live) {
    std::size_t capacity = 16;
    while (capacity < live * 2) capacity *= 2;
    return capacity;
  }

  std::size_t countLive() const {
    std::size_t live = 0;
    for (const Slot& slot : slots_) live += slot.state == kLive;
    return live;
  }

  void rehash(std::size_t capacity) {
    std::vector<Slot> old(capacity, Slot{0, {}, {kNone, kNone}, kEmpty});
    old.swap(slots_);
    mask_ = capacity - 1;
    occupied_ = 0;
    for (const Slot& slot : old) {
      if (slot.state != kLive) continue;
      std::size_t i = slot.hash & mask_;
      while (slots_[i].state != kEmpty) i = (i + 1) & mask_;
      slots_[i] = slot;
      ++occupied_;
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t occupied_ = 0;  // live and erased slots
};

// For every current key, the records not yet fixed that hold it, as a chain
// in list order through `next`.
class KeyHolders {
 public:
  explicit KeyHolders(std::vector<std::string>& keys)
      : keys_(keys), hashes_(keys.size()), next_(keys.size(), kNone), table_(keys.size()) {
    for (std::uint32_t i = 0; i < keys.size(); ++i) add(i);
  }

  // Removes the chain holding record `first`'s key, which `first` heads since
  // every record before it is fixed; returns the record after it, or kNone.
  std::uint32_t takeFollowers(std::uint32_t first) {
    table_.erase(keys_[first], hashes_[first]);
    return next_[first];
  }

  // Files record `i` under its current key, keeping chains in list order.
  void add(std::uint32_t i) {
    hashes_[i] = std::hash<std::string_view>{}(keys_[i]);
    next_[i] = kNone;
    ChainTable::Chain& chain = table_.chainOf(keys_[i], hashes_[i]);
    if (chain.head == kNone) {
      chain = {i, i};
    } else if (i > chain.tail) {
      next_[chain.tail] = i;
      chain.tail = i;
    } else if (i < chain.head) {
      next_[i] = chain.head;
      chain.head = i;
    } else {
      std::uint32_t before = chain.head;
      while (next_[before] < i) before = next_[before];
      next_[i] = next_[before];
      next_[before] = i;
    }
  }

  std::uint32_t next(std::uint32_t i) const { return next_[i]; }

 private:
  std::vector<std::string>& keys_;
  std::vector<std::size_t> hashes_;
  std::vector<std::uint32_t> next_;
  ChainTable table_;
};

}  // namespace

void fixKeys(std::vector<std::string>& keys) {
  KeyHolders holders(keys);
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    std::uint32_t later = holders.takeFollowers(i);
    if (later == kNone) continue;
    for (std::size_t ordinal = 1; later != kNone; ++ordinal) {
      const std::uint32_t following = holders.next(later);
      keys[later].append(keySuffix(ordinal));
      holders.add(later);
      later = following;
    }
    keys[i].push_back('a');
  }
}

}  // namespace refloom
