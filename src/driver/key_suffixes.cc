#include "driver/key_suffixes.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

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

// For every current key, the records not yet fixed that hold it, as a chain
// in list order through `next`. The map's views point into `keys`; an entry is
// erased before any of its holders changes its key.
class KeyHolders {
 public:
  explicit KeyHolders(std::vector<std::string>& keys) : keys_(keys), next_(keys.size(), kNone) {
    chains_.reserve(keys.size());
    for (std::uint32_t i = 0; i < keys.size(); ++i) add(i);
  }

  // Removes the chain holding record `first`'s key, which `first` heads since
  // every record before it is fixed; returns the record after it, or kNone.
  std::uint32_t takeFollowers(std::uint32_t first) {
    chains_.erase(keys_[first]);
    return next_[first];
  }

  // Files record `i` under its current key, keeping chains in list order.
  void add(std::uint32_t i) {
    next_[i] = kNone;
    auto [it, inserted] = chains_.try_emplace(keys_[i], Chain{i, i});
    if (inserted) return;
    Chain& chain = it->second;
    if (i > chain.tail) {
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
  struct Chain {
    std::uint32_t head;
    std::uint32_t tail;
  };
  std::vector<std::string>& keys_;
  std::vector<std::uint32_t> next_;
  std::unordered_map<std::string_view, Chain> chains_;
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
