// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The entry fields that the default run and complete entries make alike from
// a raw record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bibtex/article_record.h"
#include "isi/raw_record.h"

namespace refloom {

// Takes the values that reach the entry as they were read: source title,
// title, abstract, year, volume and issue.
void takeSharedValues(RawRecord& raw, ArticleRecord& record);

// takeSharedValues, and the author field: the AU names one a line, each
// through the author rule, joined by " and ", at most `maxNames` of them
// (see takeAuthorNames).
void takeSharedFields(RawRecord& raw, ArticleRecord& record, std::size_t maxNames = 0);

// How BibTeX ends a list of names that is not whole; every style prints it
// as "et al.".
inline constexpr std::string_view kOthers = " and others";

// The start of `names` (separated by `separator`) that holds its first
// `maxNames` names, names of blanks alone not counted, and whether names are
// left out after it. A `maxNames` of 0 keeps every name.
struct FirstNames {
  std::string_view names;
  bool cut = false;
};
FirstNames firstNames(std::string_view names, std::string_view separator, std::size_t maxNames);

// What more is done to each name once it is in the list: `names` holds it
// from `nameStart`.
using NameFinish = void (*)(std::string& names, std::size_t nameStart);

// Each line of the first `maxNames` lines of `lines` (one name a line; 0:
// every line) through the author rule and then `finish`, if any, the lines
// joined by " and ", and kOthers when lines are left out, appended to
// `author`. Returns whether lines were left out.
bool takeAuthorNames(std::string_view lines, std::string& author, std::size_t maxNames = 0,
                     NameFinish finish = nullptr);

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
