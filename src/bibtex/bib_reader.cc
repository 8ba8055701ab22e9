// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/bib_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/ascii.h"

namespace refloom {

namespace {

// What each byte may be in an entry opening.
enum ByteClass : std::uint8_t { kWhiteSpace = 1, kTypeByte = 2, kKeyByte = 4, kNameByte = 8 };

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
  // Every byte that may stand in ", library " before a field's '='.
  for (const char c : std::string_view(", \t\r\n\f\vlibraryLIBRARY")) {
    classes[static_cast<unsigned char>(c)] |= kNameByte;
  }
  return classes;
}

constexpr std::array<std::uint8_t, 256> kByteClasses = makeByteClasses();

bool isOf(char c, ByteClass byteClass) {
  return (kByteClasses[static_cast<unsigned char>(c)] & byteClass) != 0;
}

// Where biber's key ends, if it holds such a byte: at an apostrophe, a
// control byte or DEL (white space ends every reader's key before).
bool endsKeyForBiber(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == '\'' || byte < 0x20 || byte == 0x7F;
}

// The first `c` in [at, end), or nullptr.
const char* find(const char* at, const char* end, char c) {
  return static_cast<const char*>(std::memchr(at, c, static_cast<std::size_t>(end - at)));
}

// The last '@' of the run of them that begins at `sign`, before `end`: an
// '@' right before another opens no entry (no type begins with one), so a
// run costs a byte's look each.
const char* lastSignOfRun(const char* sign, const char* end) {
  while (sign + 1 < end && sign[1] == '@') ++sign;
  return sign;
}

// The first byte from `at` that is not of `byteClass`, or `end`.
const char* skip(const char* at, const char* end, ByteClass byteClass) {
  while (at < end && isOf(*at, byteClass)) ++at;
  return at;
}

// The states of reading ", library " up to a '=': none of it, the comma
// (and white space), then 1 to 7 letters of the name; after all 7 white
// space may follow.
constexpr std::uint8_t kNoName = 0;
constexpr std::uint8_t kAfterComma = 1;
constexpr std::string_view kLibrary = "library";
constexpr std::uint8_t kWholeName = kAfterComma + kLibrary.size();

std::uint8_t nextNameState(std::uint8_t state, char c) {
  if (c == ',') return kAfterComma;
  if (state == kNoName) return kNoName;
  if (state == kAfterComma || state == kWholeName) {
    if (isOf(c, kWhiteSpace)) return state;
    if (state == kWholeName) return kNoName;
  }
  return ascii::toLower(c) == kLibrary[state - kAfterComma] ? static_cast<std::uint8_t>(state + 1)
                                                            : kNoName;
}

// Whether the text before a '=' in [from, to) may end ", library ": it
// ends in a 'y' after white space, or is all white space. Most '='s are of
// other fields, and this tells them at a glance.
bool mayEndTheName(const char* from, const char* to) {
  while (to > from && isOf(to[-1], kWhiteSpace)) --to;
  return to == from || ascii::toLower(to[-1]) == 'y';
}

}  // namespace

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

void LibraryValue::start() {
  stage_ = Stage::kBeforeValue;
  depth_ = 0;
  held_.clear();
  value_ = {};
}

const char* LibraryValue::closeWith(const char* at, std::string_view lastBytes) {
  stage_ = Stage::kClosed;
  if (held_.empty()) {
    value_ = lastBytes;
  } else {
    held_.append(lastBytes);
    value_ = held_;
  }
  return at;
}

const char* LibraryValue::advance(const char* at, const char* end) {
  if (stage_ == Stage::kClosed) return at;
  if (stage_ == Stage::kBeforeValue) {
    at = skip(at, end, kWhiteSpace);
    if (at == end) return nullptr;
    if (*at == '{') {
      stage_ = Stage::kBraced;
    } else if (*at == '"') {
      stage_ = Stage::kQuoted;
    } else {
      return closeWithNone(at);
    }
    ++at;
  }
  return readDelimited(at, end);
}

// A value is short, so it is read byte by byte. One of any length is read
// whole: a number is compared over all its bytes, in the file as in the run.
const char* LibraryValue::readDelimited(const char* at, const char* end) {
  const char* from = at;
  for (; at < end; ++at) {
    const char c = *at;
    if (c == '{') {
      ++depth_;
    } else if (c == '}' && depth_ > 0) {
      --depth_;
    } else if (c == '}' && stage_ == Stage::kQuoted) {
      return closeWithNone(at + 1);  // a '}' that closes no brace spoils a quoted value
    } else if (c == '}' || (c == '"' && depth_ == 0 && stage_ == Stage::kQuoted)) {
      return closeWith(at + 1, {from, static_cast<std::size_t>(at - from)});
    }
  }
  held_.append(from, end);
  return nullptr;
}

const char* LibraryValue::closeWithNone(const char* at) {
  held_.clear();
  return closeWith(at, {});
}

void LibraryValue::endInput() { closeWithNone(nullptr); }

void EntryKeyScanner::take(std::string_view key) {
  if (key.empty()) return;
  putHeldKey();
  heldKey_.assign(key);
  heldKeyHash_ = KeySet::hashOf(key);
  keys_.prefetch(heldKeyHash_);
  holdsKey_ = true;
  if (accessions_ != nullptr) {
    lastKey_.assign(key);
    hasKey_ = true;
  }
}

void EntryKeyScanner::putHeldKey() {
  if (!holdsKey_) return;
  keys_.insertHashed(heldKey_, heldKeyHash_);
  // biber ends a key at an apostrophe or a control byte, so the entry is
  // cited by that part too, and a new entry of that key would be dropped.
  const auto biberEnd = std::find_if(heldKey_.begin(), heldKey_.end(), endsKeyForBiber);
  if (biberEnd != heldKey_.begin() && biberEnd != heldKey_.end()) {
    keys_.insert(
        std::string_view(heldKey_.data(), static_cast<std::size_t>(biberEnd - heldKey_.begin())));
  }
  holdsKey_ = false;
}

void EntryKeyScanner::takeAccession(std::string_view key) {
  const std::string_view accession = trimmedAccession(value_.value());
  if (accession.empty()) return;
  putHeldAccession();
  heldAccession_.assign(accession);
  heldAccessionKey_.assign(key);
  heldAccessionHash_ = AccessionIndex::hashOf(accession);
  accessions_->prefetch(heldAccessionHash_);
  holdsAccession_ = true;
}

void EntryKeyScanner::putHeldAccession() {
  if (!holdsAccession_) return;
  accessions_->insertHashed(heldAccession_, heldAccessionKey_, heldAccessionHash_);
  holdsAccession_ = false;
}

void EntryKeyScanner::feed(std::string_view block) {
  const char* begin = block.data();
  const char* end = begin + block.size();
  // An opening held over from the last block reads on into this one; an '@'
  // in the key bytes it held may open another that reads on in turn.
  bool openThroughout = false;
  while (opening_.isOpen()) {
    if (opening_.advance(begin, end) == nullptr) {
      openThroughout = true;
      break;
    }
    take(opening_.key());
    scanHeldKey();
  }
  if (accessions_ == nullptr) {
    if (!openThroughout) scanSigns(begin, end);
    return;
  }
  // A value held over reads on whatever else is open: it began before any
  // opening still open, or holds it.
  const char* fieldsFrom = begin;
  NameState state = carried_;
  if (value_.isOpen()) {
    fieldsFrom = value_.advance(begin, end);
    if (fieldsFrom != nullptr) takeAccession(valueKey_);
    state = kNoName;
  }
  if (openThroughout) {
    // Every later '@' lies in the key the opening holds, and no ',' or '='
    // can stand in an opening.
    carried_ = kNoName;
  } else if (fieldsFrom == nullptr) {
    scanSigns(begin, end);
  } else {
    scanSignsAndFields(begin, fieldsFrom, state, end);
  }
}

void EntryKeyScanner::finish() {
  while (opening_.isOpen()) {
    opening_.endInput();
    take(opening_.key());
    scanHeldKey();
  }
  // A value that the input ends is none.
  if (value_.isOpen()) value_.endInput();
  putHeldKey();
  if (accessions_ != nullptr) putHeldAccession();
}

void EntryKeyScanner::scanHeldKey() {
  const std::string_view held = opening_.keyBytesHeld();
  const std::size_t sign = held.find('@');
  if (sign == std::string_view::npos) return;
  const std::string rest(held.substr(sign));
  scanSigns(rest.data(), rest.data() + rest.size());
}

bool EntryKeyScanner::followSign(const char* sign, const char* end) {
  opening_.start();
  if (opening_.advance(sign + 1, end) == nullptr) return false;
  take(opening_.key());
  return true;
}

void EntryKeyScanner::scanSigns(const char* at, const char* end) {
  while (const char* sign = find(at, end, '@')) {
    sign = lastSignOfRun(sign, end);
    // Still open at the end: every later '@' here lies in the key it holds.
    if (!followSign(sign, end)) return;
    // The next '@' may lie inside the key just read.
    at = sign + 1;
  }
}

// Every opening closes at the next '=' at the latest (no part of it may hold
// one), so the '@'s before each '=' are followed first and the key of the
// entry a field stands in is known when the field is read.
void EntryKeyScanner::scanSignsAndFields(const char* signsFrom, const char* fieldsFrom,
                                         NameState state, const char* end) {
  const char* sign = find(signsFrom, end, '@');
  const char* nameFrom = fieldsFrom;  // where the text before the next '=' is read from
  while (const char* equals = find(fieldsFrom, end, '=')) {
    for (; sign != nullptr && sign < equals; sign = find(sign + 1, end, '@')) {
      sign = lastSignOfRun(sign, end);
      followSign(sign, end);
    }
    fieldsFrom = equals + 1;
    if (hasKey_ && mayEndTheName(nameFrom, equals) &&
        nameStateAfter(nameFrom, equals, state) == kWholeName) {
      value_.start();
      fieldsFrom = value_.advance(equals + 1, end);
      if (fieldsFrom == nullptr) {
        // The '@'s after the field are followed before it closes.
        valueKey_ = lastKey_;
        break;
      }
      takeAccession(lastKey_);
    }
    nameFrom = fieldsFrom;
    state = kNoName;
  }
  if (fieldsFrom != nullptr) carried_ = nameStateAfter(nameFrom, end, state);
  if (sign != nullptr) scanSigns(sign, end);
}

// Only the bytes of ", library " after the last other byte matter, so the
// state is read forward from there (or from `from`, in `state`).
EntryKeyScanner::NameState EntryKeyScanner::nameStateAfter(const char* from, const char* to,
                                                           NameState state) const {
  const char* at = to;
  while (at > from && isOf(at[-1], kNameByte)) --at;
  if (at > from) state = kNoName;
  for (; at < to; ++at) state = nextNameState(state, *at);
  return state;
}

}  // namespace refloom
