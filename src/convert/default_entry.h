// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// How the default run makes an @article entry's fields from a journal record.
#pragma once

#include "bibtex/article_record.h"
#include "convert/entry_choices.h"
#include "isi/raw_record.h"

namespace refloom {

// Fills the empty `record` from `raw` (taking strings out of it): the shared
// fields, the month (the first three bytes of PD after a leading year), the
// pages, the keywords, the mixed case of keywords, source title, title and
// month, and the key.
void buildDefaultEntry(RawRecord& raw, ArticleRecord& record, const EntryChoices& choices);

}  // namespace refloom
