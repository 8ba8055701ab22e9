// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// How complete entries (--full) make an entry's type and fields from a
// record of any type.
#pragma once

#include "bibtex/article_record.h"
#include "convert/entry_choices.h"
#include "isi/raw_record.h"

namespace refloom {

// Fills the empty `record` from `raw` (taking strings out of it): the shared
// fields, pages and keywords as the default run makes them (but no
// Physical Review rule and no month), the entry type, the fields only
// complete entries hold, and the key, which for a record without an author
// comes from its group author, editor or title.
void buildCompleteEntry(RawRecord& raw, ArticleRecord& record, const EntryChoices& choices);

}  // namespace refloom
