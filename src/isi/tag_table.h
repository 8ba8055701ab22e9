// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The tags refloom reads from an export, in one table: where each tag's value
// is kept, how its lines are joined and which profiles read it. Everything
// else the reader knows about tags (which first bytes lead a tag it reads,
// the index by the tag's two letters) is worked out from the table when
// compiling.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/ascii.h"

namespace refloom {

// Where a tag's value is kept in a raw record; the comment names the tag.
enum class Slot : std::uint8_t {
  kAbstract,             // AB
  kArticleNumber,        // AR
  kAuthors,              // AU, one name a line
  kFullAuthors,          // AF, one name a line
  kBookAuthors,          // BA, one name a line
  kBookFullAuthors,      // BF, one name a line
  kBeginPage,            // BP
  kEditors,              // BE
  kIsbns,                // BN
  kBookSeriesTitle,      // BS
  kGroupAuthors,         // CA, one name a line
  kAuthorKeywords,       // DE
  kDoi,                  // DI
  kDocumentType,         // DT
  kEarlyAccessDate,      // EA
  kEndPage,              // EP
  kEarlyAccessYear,      // EY
  kBookGroupAuthors,     // GP, one name a line
  kIndexKeywords,        // ID, every line of the record, the latest first
  kIssue,                // IS (and any other tag beginning with I)
  kJournalAbbreviation,  // JI
  kLanguage,             // LA
  kPublicationDate,      // PD
  kPageSpan,             // PS
  kPublisherCity,        // PI
  kPublisher,            // PU
  kYear,                 // PY
  kSeries,               // SE
  kIssn,                 // SN
  kJournal,              // SO
  kTitle,                // TI
  kAccessionNumber,      // UT
  kVolume,               // VL (and any other tag beginning with V)
  kNone,                 // lines that are skipped or end the record
};
inline constexpr std::size_t kSlotCount = static_cast<std::size_t>(Slot::kNone);

// What the reader does with a tag's line and its continuation lines.
enum class Read : std::uint8_t {
  kFirstLine,   // keeps the first line's value; continuation lines are skipped
  kSpaced,      // joins the lines with a space (wrapped text)
  kAnded,       // joins them with " and " (names one a line)
  kLines,       // joins them with '\n', for the conversion to take line by line
  kInFront,     // joins them with a space; a repeated tag's value goes in
                // front of the earlier ones, "; " between
  kSkipLine,    // skips the line
  kRecordEnd,   // skips the line, ends the record
  kRestUnread,  // (no row's) leaves the line unread after the tag's letters
};

// The profiles that read a tag, one bit each.
using TagProfiles = std::uint8_t;
inline constexpr TagProfiles kDefaultTags = 1;   // the default run
inline constexpr TagProfiles kCompleteTags = 2;  // complete entries (--full)
inline constexpr TagProfiles kEveryProfile = kDefaultTags | kCompleteTags;

// A row's tag is two capitals ("AU"), a capital and '*' (any tag beginning
// with that letter that no other row of the profile names), or a capital
// alone (any tag beginning with it, the byte after the letter skipped
// unread). A tag whose letter has rows but no '*' row leaves its line
// unread after the two letters: the byte there is read as the start of a
// tag, which for the usual space skips the line and its continuation lines.
// A value kept only while another slot's value, as read so far, begins with
// `prefix`; otherwise its line is read and dropped, and the slot keeps what
// it held. No slot: always kept.
struct KeptWhen {
  Slot slot;
  std::string_view prefix;
};
inline constexpr KeptWhen kAlwaysKept{Slot::kNone, {}};

struct TagRow {
  std::string_view tag;
  Slot slot;
  Read read;
  TagProfiles profiles;
  KeptWhen keptWhen = kAlwaysKept;
};

inline constexpr TagRow kTagTable[] = {
    {"AB", Slot::kAbstract, Read::kSpaced, kEveryProfile},
    {"AF", Slot::kFullAuthors, Read::kLines, kCompleteTags},
    // In the default run an article number stands in for the first page
    // only in Physical Review: it counts when the journal as read so far is
    // one.
    {"AR",
     Slot::kArticleNumber,
     Read::kFirstLine,
     kDefaultTags,
     {Slot::kJournal, "PHYSICAL REVIEW"}},
    {"AR", Slot::kArticleNumber, Read::kFirstLine, kCompleteTags},
    {"AU", Slot::kAuthors, Read::kLines, kEveryProfile},
    {"B*", Slot::kNone, Read::kSkipLine, kEveryProfile},
    {"BA", Slot::kBookAuthors, Read::kLines, kCompleteTags},
    {"BE", Slot::kEditors, Read::kAnded, kCompleteTags},
    {"BF", Slot::kBookFullAuthors, Read::kLines, kCompleteTags},
    {"BN", Slot::kIsbns, Read::kFirstLine, kCompleteTags},
    {"BP", Slot::kBeginPage, Read::kFirstLine, kEveryProfile},
    {"BS", Slot::kBookSeriesTitle, Read::kSpaced, kCompleteTags},
    {"CA", Slot::kGroupAuthors, Read::kLines, kCompleteTags},
    {"DE", Slot::kAuthorKeywords, Read::kSpaced, kEveryProfile},
    {"DI", Slot::kDoi, Read::kFirstLine, kCompleteTags},
    {"DT", Slot::kDocumentType, Read::kFirstLine, kCompleteTags},
    {"E*", Slot::kNone, Read::kSkipLine, kEveryProfile},
    {"EA", Slot::kEarlyAccessDate, Read::kFirstLine, kCompleteTags},
    {"EP", Slot::kEndPage, Read::kFirstLine, kEveryProfile},
    {"ER", Slot::kNone, Read::kRecordEnd, kEveryProfile},
    {"EY", Slot::kEarlyAccessYear, Read::kFirstLine, kCompleteTags},
    {"GP", Slot::kBookGroupAuthors, Read::kLines, kCompleteTags},
    {"I*", Slot::kIssue, Read::kFirstLine, kEveryProfile},
    {"ID", Slot::kIndexKeywords, Read::kInFront, kEveryProfile},
    {"JI", Slot::kJournalAbbreviation, Read::kSpaced, kCompleteTags},
    {"LA", Slot::kLanguage, Read::kSpaced, kCompleteTags},
    {"P*", Slot::kNone, Read::kSkipLine, kEveryProfile},
    {"PD", Slot::kPublicationDate, Read::kFirstLine, kEveryProfile},
    {"PI", Slot::kPublisherCity, Read::kSpaced, kCompleteTags},
    {"PS", Slot::kPageSpan, Read::kFirstLine, kCompleteTags},
    {"PU", Slot::kPublisher, Read::kSpaced, kCompleteTags},
    {"PY", Slot::kYear, Read::kFirstLine, kEveryProfile},
    {"SE", Slot::kSeries, Read::kSpaced, kCompleteTags},
    {"SN", Slot::kIssn, Read::kFirstLine, kCompleteTags},
    {"SO", Slot::kJournal, Read::kSpaced, kEveryProfile},
    {"TI", Slot::kTitle, Read::kSpaced, kEveryProfile},
    {"UT", Slot::kAccessionNumber, Read::kFirstLine, kEveryProfile},
    {"V", Slot::kVolume, Read::kFirstLine, kEveryProfile},
};

// What the reader does with one tag: how it reads the line, where the value
// goes.
struct TagAction {
  Read read = Read::kRestUnread;
  Slot slot = Slot::kNone;
  KeptWhen keptWhen = kAlwaysKept;
};

// How one profile reads tags, derived from kTagTable.
struct TagIndex {
  enum class Lead : std::uint8_t {
    kUnread,      // no tag the profile reads begins with this byte
    kWholeTag,    // a one-letter row takes the line: `action`
    kTwoLetters,  // the second letter picks the row; `action` is the '*' row's
  };
  struct FirstByte {
    Lead lead = Lead::kUnread;
    TagAction action;
  };
  static constexpr std::size_t kLetters = 26;

  std::array<FirstByte, 256> first{};
  std::array<TagAction, kLetters * kLetters> pair{};  // by both capitals

  static constexpr std::size_t pairIndex(int first, int second) {
    return static_cast<std::size_t>(first - 'A') * kLetters +
           static_cast<std::size_t>(second - 'A');
  }
  // What to do with a two-letter tag led by `first` (a capital that leads
  // rows): the row naming it, else the '*' row, else leave the line unread.
  constexpr const TagAction& actionFor(int first, int second) const {
    if (second >= 'A' && second <= 'Z') {
      const TagAction& named = pair[pairIndex(first, second)];
      if (named.read != Read::kRestUnread) return named;
    }
    return this->first[static_cast<std::size_t>(first)].action;
  }
};

namespace tag_table_detail {

// A mistake in the table stops the build: a throw is no constant expression.
constexpr void require(bool holds, const char* what) {
  if (!holds) throw what;
}

// Whether a row reads `slot` in front of its earlier values: until the
// record ends such a value stands in reading order.
constexpr bool readInFront(Slot slot) {
  for (const TagRow& row : kTagTable) {
    if (row.slot == slot && row.read == Read::kInFront) return true;
  }
  return false;
}

}  // namespace tag_table_detail

constexpr TagIndex makeTagIndex(TagProfiles profile) {
  using tag_table_detail::readInFront;
  using tag_table_detail::require;
  TagIndex index;
  // Filled by hand: GCC 12 leaves the default member values of array
  // elements out of a constant-evaluated index.
  index.pair.fill(TagAction{Read::kRestUnread, Slot::kNone, kAlwaysKept});
  index.first.fill(
      TagIndex::FirstByte{TagIndex::Lead::kUnread, {Read::kRestUnread, Slot::kNone, kAlwaysKept}});
  for (const TagRow& row : kTagTable) {
    if ((row.profiles & profile) == 0) continue;
    const std::string_view tag = row.tag;
    require(!tag.empty() && tag.size() <= 2 && ascii::isUpper(tag[0]),
            "a tag is one or two letters, the first a capital");
    require(row.read != Read::kRestUnread, "a row says how its tag is read");
    require(
        (row.slot == Slot::kNone) == (row.read == Read::kSkipLine || row.read == Read::kRecordEnd),
        "a row keeps a value exactly when it reads one");
    require(row.keptWhen.slot == Slot::kNone || row.read == Read::kFirstLine,
            "a value kept on a condition is a first line");
    require(!readInFront(row.keptWhen.slot), "a condition looks at a value as it stands");
    const TagAction action{row.read, row.slot, row.keptWhen};
    TagIndex::FirstByte& lead = index.first[static_cast<unsigned char>(tag[0])];
    if (tag.size() == 1) {
      require(lead.lead == TagIndex::Lead::kUnread, "a one-letter row is its letter's only row");
      require(row.read == Read::kFirstLine, "a one-letter row keeps its first line");
      lead = {TagIndex::Lead::kWholeTag, action};
      continue;
    }
    require(lead.lead != TagIndex::Lead::kWholeTag, "a one-letter row is its letter's only row");
    lead.lead = TagIndex::Lead::kTwoLetters;
    if (tag[1] == '*') {
      require(lead.action.read == Read::kRestUnread, "one '*' row a letter");
      lead.action = action;
      continue;
    }
    require(ascii::isUpper(tag[1]), "a tag's second letter is a capital or '*'");
    TagAction& cell = index.pair[TagIndex::pairIndex(tag[0], tag[1])];
    require(cell.read == Read::kRestUnread, "no tag has two rows in one profile");
    cell = action;
  }
  return index;
}

inline constexpr TagIndex kDefaultTagIndex = makeTagIndex(kDefaultTags);
inline constexpr TagIndex kCompleteTagIndex = makeTagIndex(kCompleteTags);

}  // namespace refloom
