// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/taken_keys.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/ascii.h"
#include "bibtex/key_suffixes.h"

namespace refloom {

namespace {

// What each byte may be in an entry opening.
enum ByteClass : std::uint8_t { kWhiteSpace = 1, kTypeByte = 2, kKeyByte = 4 };

constexpr std::array<std::uint8_t, 256> makeByteClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (std::uint8_t& c : classes) c = kTypeByte | kKeyByte;
  for (const char c : std::string_view(" \t\r\n\f\v")) {
    classes[static_cast<unsigned char>(c)] = kWhiteSpace;
  }
  for (const char c : std::string_view("@\"#%'(),={}")) {
    classes[static_cast<unsigned char>(c)] &= static_cast<std::uint8_t>(~kTypeByte);
  }
  for (const char c : std::string_view(",{}()\"=%#~\\^")) {
    classes[static_cast<unsigned char>(c)] &= static_cast<std::uint8_t>(~kKeyByte);
  }
  return classes;
}

constexpr std::array<std::uint8_t, 256> kByteClasses = makeByteClasses();

// The first byte from `at` that is not of `byteClass`, or `end`.
const char* skip(const char* at, const char* end, ByteClass byteClass) {
  while (at < end && (kByteClasses[static_cast<unsigned char>(*at)] & byteClass) != 0) ++at;
  return at;
}

}  // namespace

std::uint64_t KeySet::hashOf(std::string_view key) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : key) {
    hash = (hash ^ static_cast<unsigned char>(ascii::toLower(c))) * 1099511628211ull;
  }
  return hash ^ (hash >> 29);
}

bool KeySet::holds(Slot slot, std::string_view key, std::uint64_t hash) const {
  const Key& candidate = keys_[slot.keyNumber - 1];
  return candidate.hash == hash &&
         ascii::equalsIgnoringCase({text_.data() + candidate.offset, candidate.size}, key);
}

bool KeySet::insert(std::string_view key) {
  // At most half full, so that probes stay short.
  if ((keys_.size() + 1) * 2 > table_.capacity()) {
    table_.rebuild(
        table_.capacity() == 0 ? 64 : table_.capacity() * 2, [](Slot) { return true; },
        [&](Slot slot) { return keys_[slot.keyNumber - 1].hash; });
  }
  const std::uint64_t hash = hashOf(key);
  Slot& at = table_.find(hash, holding(key, hash));
  if (!at.empty()) return false;
  keys_.push_back({text_.size(), key.size(), hash});
  text_.append(key);
  table_.fill(at, Slot{static_cast<std::uint32_t>(keys_.size())});
  return true;
}

bool KeySet::contains(std::string_view key) const {
  if (keys_.empty()) return false;
  const std::uint64_t hash = hashOf(key);
  return !table_.find(hash, holding(key, hash)).empty();
}

void EntryOpening::start() {
  stage_ = Stage::kBeforeType;
  typeSize_ = 0;
  held_.clear();
  heldBefore_ = 0;
  key_ = {};
}

const char* EntryOpening::close(const char* at) {
  stage_ = Stage::kClosed;
  heldBefore_ = held_.size();
  return at;
}

void EntryOpening::closeWithKey(std::string_view lastBytes) {
  close(nullptr);
  if (!typeOpensAnEntry()) return;
  if (held_.empty()) {
    key_ = lastBytes;
    return;
  }
  held_.append(lastBytes);
  key_ = held_;
}

bool EntryOpening::typeOpensAnEntry() const {
  const std::string_view head(typeHead_, std::min(typeSize_, kTypeHead));
  return typeSize_ > kTypeHead || !(ascii::equalsIgnoringCase(head, "comment") ||
                                    ascii::equalsIgnoringCase(head, "string") ||
                                    ascii::equalsIgnoringCase(head, "preamble"));
}

// Each stage reads as far as it can and hands on to the next; running out of
// bytes leaves the stage to be taken up again with the next block.
const char* EntryOpening::advance(const char* at, const char* end) {
  switch (stage_) {
    case Stage::kClosed:
      return at;
    case Stage::kBeforeType:
      at = skip(at, end, kWhiteSpace);
      if (at == end) return nullptr;
      stage_ = Stage::kType;
      [[fallthrough]];
    case Stage::kType: {
      const char* typeEnd = skip(at, end, kTypeByte);
      const auto run = static_cast<std::size_t>(typeEnd - at);
      if (typeSize_ < kTypeHead) {
        std::memcpy(typeHead_ + typeSize_, at, std::min(run, kTypeHead - typeSize_));
      }
      typeSize_ += run;
      at = typeEnd;
      if (at == end) return nullptr;
      if (typeSize_ == 0) return close(at);
      stage_ = Stage::kBeforeOpen;
      [[fallthrough]];
    }
    case Stage::kBeforeOpen:
      at = skip(at, end, kWhiteSpace);
      if (at == end) return nullptr;
      if (*at != '{' && *at != '(') return close(at);
      ++at;
      stage_ = Stage::kBeforeKey;
      [[fallthrough]];
    case Stage::kBeforeKey:
      at = skip(at, end, kWhiteSpace);
      if (at == end) return nullptr;
      stage_ = Stage::kKey;
      [[fallthrough]];
    case Stage::kKey: {
      // The first kLongestKey bytes settle the key: it closes there, and
      // the rest of a longer run is read as any other text.
      const std::size_t room = kLongestKey - held_.size();
      const char* limit = at + std::min(room, static_cast<std::size_t>(end - at));
      const char* keyEnd = skip(at, limit, kKeyByte);
      if (keyEnd == end && static_cast<std::size_t>(end - at) < room) {
        held_.append(at, end);
        return nullptr;
      }
      closeWithKey({at, static_cast<std::size_t>(keyEnd - at)});
      return keyEnd;
    }
  }
  return at;
}

void EntryOpening::endInput() {
  if (stage_ == Stage::kKey) {
    closeWithKey({});
  } else {
    close(nullptr);
  }
}

std::optional<std::string> entryKeyOf(std::string_view text) {
  if (text.empty() || text.front() != '@') return std::nullopt;
  EntryOpening opening;
  opening.start();
  if (opening.advance(text.data() + 1, text.data() + text.size()) == nullptr) opening.endInput();
  if (opening.key().empty()) return std::nullopt;
  return std::string(opening.key());
}

void EntryKeyScanner::take(std::string_view key) {
  if (!key.empty()) keys_.insert(key);
}

void EntryKeyScanner::feed(std::string_view block) {
  const char* begin = block.data();
  const char* end = begin + block.size();
  // An opening held over from the last block reads on into this one; an '@'
  // in the key bytes it held may open another that reads on in turn.
  while (opening_.isOpen()) {
    if (opening_.advance(begin, end) == nullptr) return;
    take(opening_.key());
    scanHeldKey();
  }
  scanSigns(begin, end);
}

void EntryKeyScanner::finish() {
  while (opening_.isOpen()) {
    opening_.endInput();
    take(opening_.key());
    scanHeldKey();
  }
}

void EntryKeyScanner::scanHeldKey() {
  const std::string_view held = opening_.keyBytesHeld();
  const std::size_t sign = held.find('@');
  if (sign == std::string_view::npos) return;
  const std::string rest(held.substr(sign));
  scanSigns(rest.data(), rest.data() + rest.size());
}

void EntryKeyScanner::scanSigns(const char* at, const char* end) {
  while (at < end) {
    const void* found = std::memchr(at, '@', static_cast<std::size_t>(end - at));
    if (found == nullptr) return;
    const char* sign = static_cast<const char*>(found);
    opening_.start();
    // Still open at the end: every later '@' here lies in the key it holds.
    if (opening_.advance(sign + 1, end) == nullptr) return;
    take(opening_.key());
    // The next '@' may lie inside the key just read.
    at = sign + 1;
  }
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
    const std::string_view base = std::string_view(keys[i]).substr(0, baseSizes[i]);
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
