// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// What a run makes of an export, chosen once at the command line: which tags
// and records are read, how a raw record becomes an entry's fields, the
// entry layout, and from it which records give an entry.
#pragma once

#include <string>

#include "bibtex/article_record.h"
#include "bibtex/entry_layout.h"
#include "convert/entry_choices.h"
#include "isi/raw_record.h"
#include "isi/record_reader.h"
#include "text/latex_characters.h"

namespace refloom {

struct Profile {
  ReadProfile read;
  // Fills the empty `record` from `raw`, taking strings out of `raw`, as
  // `choices` asks.
  void (*buildEntry)(RawRecord& raw, ArticleRecord& record, const EntryChoices& choices);
  const EntryLayout* layout;
  // Whether its entries are the default run's: a paper without a UT is then
  // found again by its fields within the run, and an entry of the output file
  // is compared with the record's own entry, not with one built for it.
  bool writesDefaultEntries = false;
  // How characters outside ASCII are written, unless the run asks for ASCII.
  Characters characters = Characters::kUtf8;
  // The user's choices for every entry; a run copies a profile to set them.
  EntryChoices choices = {};
};

// @article entries of journal records with an author.
extern const Profile kDefaultProfile;
// Complete entries (--full): records of every type, each of the entry type
// that fits it, when it has an author, a group author or a title.
extern const Profile kFullProfile;

// The warning for a record that gives no entry, naming what it lacks:
// "journal record without an author (AU) is not written".
std::string noEntryWarning(const Profile& profile);

}  // namespace refloom
