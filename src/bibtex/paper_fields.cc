// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/paper_fields.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/ascii.h"

namespace refloom {

namespace {

// Reads BibTeX text in blocks and reduces each entry with a key, a title and no library value to
// one digest, kept with that key. EntryFieldScanner::feed calls step until the block is used up;
// stage_, depth_ and the half-read name or value carry over to the next block. Value bytes go
// through take into a ValueDigest, endField stores its result in PaperFields, and endEntry folds
// the fields together and inserts the paper. finish must follow the last block, or an entry still
// open is not counted.
constexpr std::array<bool, 256> makeNameBytes() {
  std::array<bool, 256> bytes{};
  for (bool& b : bytes) b = true;
  // All other bytes, control bytes and those from 0x80 up included, stay name bytes, so UTF-8 text
  // in a bare value does not end it.
  for (const char c : std::string_view(" \t\r\n\f\v=,{}()\"#%@")) {
    bytes[static_cast<unsigned char>(c)] = false;
  }
  return bytes;
}
constexpr std::array<bool, 256> kNameBytes = makeNameBytes();

// A byte that may stand in a field name or a bare value, as BibTeX reads
// them.
bool isNameByte(char c) { return kNameBytes[static_cast<unsigned char>(c)]; }

const char* skipWhiteSpace(const char* at, const char* end) {
  while (at < end && ascii::isSpace(*at)) ++at;
  return at;
}

// The finishing mix of a 64-bit lane (the one of MurmurHash3).
std::uint64_t finalMix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

struct NamedField {
  std::string_view name;
  PaperField field;
};
// startField looks up no name longer than kNameHead bytes, so a longer one added here would never
// match.
constexpr NamedField kPaperFieldNames[] = {
    {"author", PaperField::kAuthor},   {"title", PaperField::kTitle},
    {"journal", PaperField::kJournal}, {"year", PaperField::kYear},
    {"volume", PaperField::kVolume},   {"issue", PaperField::kIssue},
    {"pages", PaperField::kPages},
};

}  // namespace

std::optional<PaperField> paperFieldNamed(std::string_view name) {
  for (const NamedField& row : kPaperFieldNames) {
    if (ascii::equalsIgnoringCase(name, row.name)) return row.field;
  }
  return std::nullopt;
}

// Bytes are gathered eight to a word and each word mixed into both lanes.
void ValueDigest::mix(unsigned char byte) {
  // The first byte takes the lowest eight bits, the ninth starts a new word there. The OR relies
  // on mixWord having cleared word_.
  word_ |= std::uint64_t{byte} << (8 * (size_ % 8));
  ++size_;
  if (size_ % 8 == 0) mixWord();
}

void ValueDigest::mixWord() {
  low_ = (low_ ^ word_) * 0x100000001B3ull;
  low_ ^= low_ >> 31;
  // The added 1 keeps a zero word from leaving a zero lane unchanged.
  high_ = (high_ + word_ + 1) * 0x9E3779B97F4A7C15ull;
  high_ ^= high_ >> 29;
  word_ = 0;
}

void ValueDigest::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (ascii::isSpace(c)) {
      // A space is only noted here and mixed before the next other byte, so leading and trailing
      // ones vanish and a run split between two feeds still counts once: " A  B " is mixed as "a
      // b", size_ 3.
      spacePending_ = size_ > 0;
      continue;
    }
    if (spacePending_) mix(' ');
    spacePending_ = false;
    mix(static_cast<unsigned char>(ascii::toLower(c)));
  }
}

PaperDigest ValueDigest::finish() {
  if (size_ % 8 != 0) mixWord();
  // The last word is padded with zero bits, so "a" and "a" followed by a zero byte fill it alike;
  // size_, 1 against 2, tells them apart in the low lane.
  const PaperDigest digest{finalMix(low_ ^ size_), finalMix(high_ + (low_ << 1 | 1))};
  *this = ValueDigest();
  return digest;
}

void PaperFields::set(PaperField field, const PaperDigest& digest, bool empty) {
  const auto at = static_cast<std::size_t>(field);
  // The first value wins even when empty: after an empty title, a second title with text leaves
  // hasTitle_ false.
  if (set_[at]) return;
  set_[at] = true;
  fields_[at] = digest;
  if (field == PaperField::kTitle) hasTitle_ = !empty;
}

PaperDigest PaperFields::digest() const {
  // A missing field takes the digest of an empty value, which is not the all-zero PaperDigest, so
  // an entry without a journal equals one with "journal = {}".
  static const PaperDigest kEmpty = ValueDigest().finish();
  PaperDigest whole{0x243F6A8885A308D3ull, 0x13198A2E03707344ull};
  for (std::size_t i = 0; i < kPaperFieldCount; ++i) {
    const PaperDigest& field = set_[i] ? fields_[i] : kEmpty;
    // Each step builds on the last, so position counts: volume 3 with issue 4 differs from volume
    // 4 with issue 3.
    whole.low = finalMix(whole.low ^ field.low) + i;
    whole.high = finalMix(whole.high ^ field.high) ^ whole.low;
  }
  return whole;
}

void PaperFields::clear() { *this = PaperFields(); }

bool PaperIndex::insert(const PaperDigest& paper, std::string_view key) {
  // The Place is built before the map grows, so the first paper gets number 0, and its offset is
  // where the key is appended just below.
  const auto [at, added] =
      places_.try_emplace(paper, Place{places_.size(), keys_.size(), key.size()});
  if (added) keys_.append(key);
  return added;
}

std::optional<std::string_view> PaperIndex::keyOf(const PaperDigest& paper) const {
  const auto at = places_.find(paper);
  if (at == places_.end()) return std::nullopt;
  // The view points into keys_, so a later insert may leave it dangling.
  return std::string_view(keys_).substr(at->second.offset, at->second.size);
}

std::optional<std::size_t> PaperIndex::placeOrInsert(const PaperDigest& paper) {
  const auto [at, added] = places_.try_emplace(paper, Place{places_.size(), keys_.size(), 0});
  if (added) return std::nullopt;
  return at->second.number;
}

void EntryFieldScanner::feed(std::string_view block) {
  const char* at = block.data();
  const char* end = at + block.size();
  while (at != nullptr && at < end) at = step(at, end);
}

void EntryFieldScanner::finish() {
  // An entry cut off in its opening has no fields, hence no title, and adds nothing.
  if (stage_ == Stage::kOpening) {
    opening_.endInput();
    stage_ = Stage::kOutside;
    return;
  }
  if (stage_ != Stage::kOutside) {
    // The value at hand must reach fields_ before endEntry digests them; between values reading_
    // is kOther and this does nothing.
    endField();
    endEntry();
  }
}

const char* EntryFieldScanner::readOutside(const char* at, const char* end) {
  const void* sign = std::memchr(at, '@', static_cast<std::size_t>(end - at));
  if (sign == nullptr) return nullptr;
  opening_.start();
  stage_ = Stage::kOpening;
  return static_cast<const char*>(sign) + 1;
}

const char* EntryFieldScanner::readOpening(const char* at, const char* end) {
  const char* after = opening_.advance(at, end);
  if (after == nullptr) return nullptr;
  // Without a key, as for @string or @comment, the body is searched for '@' like text between
  // entries.
  if (opening_.key().empty()) {
    stage_ = Stage::kOutside;
    return after;
  }
  key_.assign(opening_.key());
  fields_.clear();
  hasLibrary_ = false;
  stage_ = Stage::kBeforeField;
  return after;
}

void EntryFieldScanner::startField() {
  const std::string_view name(nameHead_, std::min(nameSize_, kNameHead));
  reading_ = Reading::kOther;
  // nameHead_ holds only the start of a longer name, which must not be taken for a whole one.
  if (nameSize_ > kNameHead) return;
  if (ascii::equalsIgnoringCase(name, "library")) {
    reading_ = Reading::kLibrary;
  } else if (const auto field = paperFieldNamed(name)) {
    reading_ = Reading::kPaper;
    field_ = *field;
  }
}

void EntryFieldScanner::take(const char* from, const char* to) {
  if (reading_ != Reading::kOther && from < to)
    value_.feed({from, static_cast<std::size_t>(to - from)});
}

void EntryFieldScanner::endField() {
  if (reading_ == Reading::kPaper) {
    // Asked before finish, which resets value_ and would make every value look empty.
    const bool empty = value_.empty();
    fields_.set(field_, value_.finish(), empty);
  } else if (reading_ == Reading::kLibrary) {
    hasLibrary_ = hasLibrary_ || !value_.empty();
    // Called only to reset value_ for the next field.
    value_.finish();
  }
  reading_ = Reading::kOther;
}

void EntryFieldScanner::endEntry() {
  lastPaper_.reset();
  if (!hasLibrary_ && fields_.hasTitle()) {
    lastPaper_ = fields_.digest();
    // For a paper already there the index keeps the first key, but lastPaper_ still reports it.
    papers_.insert(*lastPaper_, key_);
  }
  stage_ = Stage::kOutside;
}

std::optional<PaperDigest> paperOfEntryText(std::string_view afterKey) {
  PaperIndex found;
  EntryFieldScanner scanner(found);
  // A made-up opening, its key ended by the comma that starts `afterKey`, takes the text through
  // the usual stages.
  scanner.feed("@article { k");
  scanner.feed(afterKey);
  scanner.finish();
  return scanner.lastPaper();
}

namespace {

// The next '{', '}' or, in quotes, '"' in [at, end), or `end`: found with
// memchr, since most values (abstracts above all) are long and hold few.
const char* nextDelimiter(const char* at, const char* end, bool quoted) {
  const auto before = [at](const char* limit, char c) {
    const void* found = std::memchr(at, c, static_cast<std::size_t>(limit - at));
    return found != nullptr ? static_cast<const char*>(found) : limit;
  };
  // Each search stops at the delimiter found before it, so the earliest wins: in "ab}cd{" the '{'
  // is sought only in "ab".
  const char* limit = before(before(end, '}'), '{');
  return quoted ? before(limit, '"') : limit;
}

}  // namespace

// A value's bytes up to its closing delimiter: braces are counted, and only
// the fields compared are digested.
const char* EntryFieldScanner::readValueBytes(const char* at, const char* end) {
  // Inner braces belong to the value: for "{a {b} c}" depth_ goes to 1 and back to 0, the last '}'
  // closes, and "a {b} c" is taken in one piece.
  const char* from = at;
  for (; (at = nextDelimiter(at, end, stage_ == Stage::kQuoted)) < end; ++at) {
    const char c = *at;
    if (c == '{') {
      ++depth_;
    } else if (c == '}' && depth_ > 0) {
      --depth_;
    } else if (c == '}' && stage_ == Stage::kQuoted) {
      // A '}' that closes no brace ends the entry, as BibTeX reads it.
      take(from, at);
      endField();
      endEntry();
      return at + 1;
    } else if (c == '}' || (c == '"' && depth_ == 0 && stage_ == Stage::kQuoted)) {
      take(from, at);
      stage_ = Stage::kAfterValue;
      return at + 1;
    }
  }
  take(from, end);
  return nullptr;
}

// Reads on from `at` in the current stage; returns where the next stage
// starts, or nullptr when the block ended first.
const char* EntryFieldScanner::step(const char* at, const char* end) {
  switch (stage_) {
    case Stage::kOutside:
      return readOutside(at, end);
    case Stage::kOpening:
      return readOpening(at, end);
    case Stage::kBeforeField:
      at = skipWhiteSpace(at, end);
      if (at == end) return nullptr;
      // The stage stays, so repeated commas are skipped.
      if (*at == ',') return at + 1;
      if (isNameByte(*at)) {
        nameSize_ = 0;
        stage_ = Stage::kName;
        return at;
      }
      endEntry();
      // Any other byte is left unread, so an '@' here can open the next entry.
      return *at == '}' || *at == ')' ? at + 1 : at;
    case Stage::kName: {
      const char* nameEnd = at;
      while (nameEnd < end && isNameByte(*nameEnd)) ++nameEnd;
      const auto size = static_cast<std::size_t>(nameEnd - at);
      if (nameSize_ < kNameHead)
        std::memcpy(nameHead_ + nameSize_, at, std::min(size, kNameHead - nameSize_));
      nameSize_ += size;
      // The name may go on in the next block, "jour" then "nal"; if it does not, the next run is
      // empty and the stage moves on.
      if (nameEnd == end) return nullptr;
      stage_ = Stage::kAfterName;
      return nameEnd;
    }
    case Stage::kAfterName:
      at = skipWhiteSpace(at, end);
      if (at == end) return nullptr;
      if (*at != '=') {
        endEntry();
        return at;
      }
      startField();
      stage_ = Stage::kBeforeValue;
      return at + 1;
    case Stage::kBeforeValue:
      at = skipWhiteSpace(at, end);
      if (at == end) return nullptr;
      depth_ = 0;
      if (*at == '{' || *at == '"') {
        stage_ = *at == '{' ? Stage::kBraced : Stage::kQuoted;
        return at + 1;
      }
      if (isNameByte(*at)) {
        stage_ = Stage::kBare;
        return at;
      }
      // A value missing after '=' is stored as empty, or as the pieces read before a '#'.
      endField();
      endEntry();
      return at;
    case Stage::kBraced:
    case Stage::kQuoted:
      return readValueBytes(at, end);
    case Stage::kBare: {
      const char* bareEnd = at;
      while (bareEnd < end && isNameByte(*bareEnd)) ++bareEnd;
      take(at, bareEnd);
      if (bareEnd == end) return nullptr;
      stage_ = Stage::kAfterValue;
      return bareEnd;
    }
    case Stage::kAfterValue:
      at = skipWhiteSpace(at, end);
      if (at == end) return nullptr;
      // startField is not called again, so joined pieces feed one digest: "a" # "b" equals {ab}.
      if (*at == '#') {
        stage_ = Stage::kBeforeValue;
        return at + 1;
      }
      endField();
      if (*at == ',') {
        stage_ = Stage::kBeforeField;
        return at + 1;
      }
      endEntry();
      return *at == '}' || *at == ')' ? at + 1 : at;
  }
  return nullptr;
}

}  // namespace refloom
