// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "driver/taken_keys.h"

#include <algorithm>
#include <cstring>

#include "driver/key_suffixes.h"

namespace refloom {

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool endsKey(char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '}' || c == ')';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::size_t skipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

// Beyond this, an unfinished line is taken as it stands: no key is that long.
constexpr std::size_t kLongestEntryLine = std::size_t{64} << 10;

}  // namespace

std::uint64_t KeySet::hashOf(std::string_view key) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : key) hash = (hash ^ static_cast<unsigned char>(lowerAscii(c))) * 1099511628211ull;
  return hash ^ (hash >> 29);
}

std::size_t KeySet::slotOf(std::string_view key, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint32_t held = slots_[at];
    if (held == 0) return at;
    const Key& candidate = keys_[held - 1];
    if (candidate.hash == hash &&
        equalsIgnoringCase({text_.data() + candidate.offset, candidate.size}, key)) {
      return at;
    }
  }
}

void KeySet::growTable() {
  std::vector<std::uint32_t> slots(slots_.empty() ? 64 : slots_.size() * 2, 0);
  slots_.swap(slots);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint32_t i = 0; i < keys_.size(); ++i) {
    std::size_t at = keys_[i].hash & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = i + 1;
  }
}

bool KeySet::insert(std::string_view key) {
  if ((keys_.size() + 1) * 2 > slots_.size()) growTable();
  const std::uint64_t hash = hashOf(key);
  const std::size_t at = slotOf(key, hash);
  if (slots_[at] != 0) return false;
  keys_.push_back({text_.size(), key.size(), hash});
  text_.append(key);
  slots_[at] = static_cast<std::uint32_t>(keys_.size());
  return true;
}

bool KeySet::contains(std::string_view key) const {
  if (keys_.empty()) return false;
  return slots_[slotOf(key, hashOf(key))] != 0;
}

std::optional<std::string_view> entryKeyOf(std::string_view line) {
  std::size_t at = skipBlanks(line, 0);
  if (at == line.size() || line[at] != '@') return std::nullopt;
  const std::size_t typeStart = ++at;
  while (at < line.size() && isAsciiLetter(line[at])) ++at;
  const std::string_view type = line.substr(typeStart, at - typeStart);
  if (type.empty() || equalsIgnoringCase(type, "comment") || equalsIgnoringCase(type, "string") ||
      equalsIgnoringCase(type, "preamble")) {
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
    // Where the line holding the sign (or the block's last line) begins.
    const void* lastNewline = sign > lineStart
        ? ::memrchr(lineStart, '\n', static_cast<std::size_t>(sign - lineStart))
        : nullptr;
    if (lastNewline != nullptr) lineStart = static_cast<const char*>(lastNewline) + 1;
    const bool blanksBefore = std::all_of(lineStart, sign, isBlank);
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
    for (char& c : loweredBase) c = lowerAscii(c);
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
