// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/profile.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "bibtex/entry_layout.h"
#include "convert/complete_entry.h"
#include "convert/default_entry.h"

namespace refloom {

// Defines the two profiles a run chooses from, and words the warning for a record that gives no
// entry. noEntryWarning goes through the entryMakers of the profile's layout; describe finds the
// name of each such field and adds the tags that tagOf finds for its slots. The wording so follows
// the layout and the tag table instead of being written out for each profile.
const Profile kDefaultProfile{{&kDefaultTagIndex, true}, buildDefaultEntry, &kDefaultLayout, true};
// Complete entries write what pdflatex cannot typeset as LaTeX commands.
const Profile kFullProfile{
    {&kCompleteTagIndex, false}, buildCompleteEntry, &kFullLayout, false, Characters::kTypeset};

namespace {

using R = ArticleRecord;

// What the warnings call the record fields that make an entry, and the
// slots whose tags fill them.
struct MakerName {
  RecordText field;
  std::string_view name;
  std::span<const Slot> slots;
};
constexpr Slot kAuthorSlots[] = {Slot::kAuthors};
constexpr Slot kGroupAuthorSlots[] = {Slot::kGroupAuthors, Slot::kBookGroupAuthors};
constexpr Slot kTitleSlots[] = {Slot::kTitle};
constexpr MakerName kMakerNames[] = {
    {&R::author, "author", kAuthorSlots},
    {&R::groupAuthor, "group author", kGroupAuthorSlots},
    {&R::title, "title", kTitleSlots},
};

std::string_view tagOf(Slot slot) {
  // The first row with the slot gives the tag, so further tags of the same slot are not named.
  const auto* row = std::find_if(std::begin(kTagTable), std::end(kTagTable),
                                 [slot](const TagRow& r) { return r.slot == slot; });
  return row != std::end(kTagTable) ? row->tag : std::string_view{};
}

// "group author (CA, GP)"
std::string describe(RecordText field) {
  // Fields are compared as pointers to members; one without a row in kMakerNames is called just
  // "field".
  const auto* maker = std::find_if(std::begin(kMakerNames), std::end(kMakerNames),
                                   [field](const MakerName& m) { return m.field == field; });
  if (maker == std::end(kMakerNames)) return "field";
  std::string text{maker->name};
  text.append(" (");
  for (std::size_t i = 0; i < maker->slots.size(); ++i) {
    if (i > 0) text.append(", ");
    text.append(tagOf(maker->slots[i]));
  }
  text.push_back(')');
  return text;
}

}  // namespace

std::string noEntryWarning(const Profile& profile) {
  std::string text = profile.read.journalRecordsOnly ? "journal record" : "record";
  text.append(" without an ");
  const std::span<const RecordText> makers = profile.layout->entryMakers;
  for (std::size_t i = 0; i < makers.size(); ++i) {
    // Of three makers the second comes after ", " and the third after " or "; of two, the second
    // comes after " or ".
    if (i > 0) text.append(i + 1 == makers.size() ? " or " : ", ");
    text.append(describe(makers[i]));
  }
  text.append(" is not written");
  return text;
}

}  // namespace refloom
