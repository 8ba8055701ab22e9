// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The entry fields that the default run and complete entries make alike from
// a raw record.
#pragma once

#include <string>
#include <string_view>

#include "isi/raw_record.h"
#include "bibtex/article_record.h"

namespace refloom {

// Takes the values that reach the entry as they were read: source title,
// title, abstract, year, volume and issue.
void takeSharedValues(RawRecord& raw, ArticleRecord& record);

// takeSharedValues, and the author field: the AU names one a line, each
// through the author rule, joined by " and ".
void takeSharedFields(RawRecord& raw, ArticleRecord& record);

// Each line of `lines` (one name a line) through the author rule, the
// lines joined by " and ", appended to `author`.
void takeAuthorNames(std::string_view lines, std::string& author);

// The page range "BEGIN--END", or BEGIN alone; nothing without a first page.
void takePages(std::string_view beginPage, std::string_view endPage, std::string& pages);

// The keywords: the index keywords (ID), "; ", then the author keywords
// (DE); the ID part and its "; " only when the record has an ID line.
void takeKeywords(const RawRecord& raw, std::string& keywords);

// The part of a publication date that gives its month: the date after a
// leading year and the space behind it, as newer exports write it ("2025 MAR
// 17" -> "MAR 17"); nothing for a year alone ("2025"); otherwise the whole
// date ("MAR 17").
std::string_view monthPartOfDate(std::string_view date);

// Title case for fields whose first character is never changed.
void smartToLowerAfterFirst(std::string& field);

}  // namespace refloom
