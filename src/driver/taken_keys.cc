// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "driver/taken_keys.h"

#include <algorithm>
#include <cstring>

#include "base/ascii.h"
#include "driver/key_suffixes.h"

namespace refloom {

namespace {

bool endsKey(char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '}' || c == ')';
}

std::size_t skipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && ascii::isBlank(text[at])) ++at;
  return at;
}

// Beyond this, an unfinished line is taken as it stands: no key is that long.
constexpr std::size_t kLongestEntryLine = std::size_t{64} << 10;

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

std::optional<std::string_view> entryKeyOf(std::string_view line) {
  std::size_t at = skipBlanks(line, 0);
  if (at == line.size() || line[at] != '@') return std::nullopt;
  const std::size_t typeStart = ++at;
  while (at < line.size() && ascii::isLetter(line[at])) ++at;
  const std::string_view type = line.substr(typeStart, at - typeStart);
  if (type.empty() || ascii::equalsIgnoringCase(type, "comment") ||
      ascii::equalsIgnoringCase(type, "string") || ascii::equalsIgnoringCase(type, "preamble")) {
    return std::nullopt;
  }
  at = skipBlanks(line, at);
  if (at == line.size() || (line[at] != '{' && line[at] != '(')) return std::nullopt;
  const std::size_t keyStart = skipBlanks(line, at + 1);
  std::size_t keyEnd = keyStart;
  while (keyEnd < line.size() && !endsKey(line[keyEnd])) ++keyEnd;
  return line.substr(keyStart, keyEnd - keyStart);
}

void EntryKeyScanner::feed(std::string_view block) {
  const char* at = block.data();
  const char* end = at + block.size();
  if (skippingLine_) {
    const void* newline = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    if (newline == nullptr) return;
    at = static_cast<const char*>(newline) + 1;
    skippingLine_ = false;
  } else if (!partial_.empty()) {
    const void* newline = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    const char* lineEnd = newline == nullptr ? end : static_cast<const char*>(newline);
    const std::size_t room = kLongestEntryLine - std::min(kLongestEntryLine, partial_.size());
    partial_.append(at, std::min(room, static_cast<std::size_t>(lineEnd - at)));
    resolvePartial(newline != nullptr);
    if (newline == nullptr) return;
    at = lineEnd + 1;
  }
  scanLines(at, end);
}

void EntryKeyScanner::finish() {
  if (!partial_.empty()) resolvePartial(true);
  skippingLine_ = false;
}

void EntryKeyScanner::resolvePartial(bool lineComplete) {
  const std::string_view line = partial_;
  const std::size_t first = skipBlanks(line, 0);
  const bool mayOpenEntry = first == line.size() || line[first] == '@';
  if (!mayOpenEntry) {
    partial_.clear();
    skippingLine_ = !lineComplete;
    return;
  }
  if (!lineComplete && partial_.size() < kLongestEntryLine) return;
  if (const auto key = entryKeyOf(line)) keys_.insert(*key);
  partial_.clear();
  skippingLine_ = !lineComplete;
}

void EntryKeyScanner::scanLines(const char* at, const char* end) {
  const char* lineStart = at;  // the start of the line that holds `at`
  while (at < end) {
    const void* found = std::memchr(at, '@', static_cast<std::size_t>(end - at));
    const char* sign = found == nullptr ? end : static_cast<const char*>(found);
    // Whether only blanks precede the sign on its line (or the block's last
    // line): stepping back over blanks reaches a line start. Then the line
    // starts where they do.
    const char* blanksStart = sign;
    while (blanksStart > lineStart && ascii::isBlank(blanksStart[-1])) --blanksStart;
    const bool blanksBefore = blanksStart == lineStart || blanksStart[-1] == '\n';
    if (blanksBefore) lineStart = blanksStart;
    if (sign == end) {
      // The block ends inside a line: keep it if an '@' may still follow.
      if (lineStart < end) {
        if (blanksBefore) {
          partial_.assign(lineStart, end);
        } else {
          skippingLine_ = true;
        }
      }
      return;
    }
    const void* newline = std::memchr(sign, '\n', static_cast<std::size_t>(end - sign));
    if (!blanksBefore) {
      // An '@' inside the text, an e-mail address say: this line opens nothing.
      if (newline == nullptr) {
        skippingLine_ = true;
        return;
      }
      at = lineStart = static_cast<const char*>(newline) + 1;
      continue;
    }
    if (newline == nullptr) {
      partial_.assign(lineStart, std::min(end, lineStart + kLongestEntryLine));
      resolvePartial(false);
      return;
    }
    const char* lineEnd = static_cast<const char*>(newline);
    if (const auto key = entryKeyOf({lineStart, static_cast<std::size_t>(lineEnd - lineStart)})) {
      keys_.insert(*key);
    }
    at = lineStart = lineEnd + 1;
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
      if (!taken.contains(candidate) && !runKeys.contains(candidate) && !moved.contains(candidate)) {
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
