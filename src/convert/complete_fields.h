// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Field texts that only complete entries (--full) hold, worked out from the
// values of an export's tags.
#pragma once

#include <string>
#include <string_view>

#include "bibtex/article_record.h"

namespace refloom {

// The entry type that fits a record, from the type letter of its PT line, its
// DT document type ("Article; Book Chapter", ...) and whether it has any BP,
// EP or AR value: journal records (J) are articles whatever DT says;
// proceedings (C, or DT naming "Proceedings Paper") are @inproceedings; books
// and book series (B, S) are @book when DT names "Book", or when there is no
// DT and no page, and @incollection otherwise; anything else is @misc.
EntryType completeEntryType(char publicationType, std::string_view documentType, bool hasPageTags);

// The BibTeX month macro (jan .. dec) when the publication date, after a
// leading year, begins with a month's name or its three-letter abbreviation,
// in any case ("MAR", "MAR 15", "JAN-FEB" gives jan, "SEP 2021", "2021 SEP
// 23" gives sep); empty otherwise ("SPR", "2021").
std::string_view monthMacro(std::string_view publicationDate);

// The year of an early-access record: the EY value when there is one, else
// the first four digits in a row of the EA date ("AUG 2021"); may be empty.
std::string_view earlyAccessYear(std::string_view year, std::string_view date);

// The first ISBN of a BN value, which may list several separated by ";"
// (a value holding two fails biblatex's ISBN check).
std::string_view firstIsbn(std::string_view isbns);

// `text` without the spaces and tabs that pad it at the end.
std::string_view withoutTrailingBlanks(std::string_view text);

// The names of `lines` (one a line, separated by '\n'; blank lines left
// out), each escaped as a field value is (control bytes dropped) and in
// braces so that BibTeX keeps a group author whole, joined by " and ". A
// name of control bytes alone is not blank: it gives "{}".
std::string bracedNames(std::string_view lines);

// The author field from names in full form (AF or BF: one a line, blank
// lines left out), joined by " and ", each as BibTeX reads a name. A name of
// three or more comma parts puts a last part Jr, Sr, II, III or IV (with or
// without a period) second, as BibTeX's "Last, Jr, First" wants
// ("Guimaraes, Paulo R., Jr." gives "Guimaraes, Jr., Paulo R."); otherwise
// the parts after the first comma are given names, joined by a space
// ("Dimarogonas, Dimos, V" gives "Dimarogonas, Dimos V"). With `shortLines`
// (AU for AF, BA for BF: the same names in short form, line for line) each
// name gets the accents its short form has (spellWithAccentsOf). At most
// `maxNames` names are written (0: all), then kOthers when names are left
// out; returns whether they are. `out` is set to the field, its storage
// reused.
bool fullFormNames(std::string_view lines, std::string& out, std::string_view shortLines = {},
                   std::size_t maxNames = 0);

// The field of names from the AU names of `lines` (or BA's), as the default
// run writes them but with initials made of capitals written with full stops
// ("Lin, CH" gives "Lin, C. H."; see writeInitialsWithStops), at most
// `maxNames` of them as takeAuthorNames writes them, appended to `out`.
// Returns whether names were left out.
bool shortFormNames(std::string_view lines, std::string& out, std::size_t maxNames = 0);

// The editor field from BE's names (joined by " and " as read): each name
// with its initials written with full stops, at most `maxNames` names (0:
// all), then kOthers when names are left out.
std::string editorNames(std::string_view names, std::size_t maxNames = 0);

// The doi value as a link reads it: the DI bytes as they are, but for the
// blanks that pad them at the end and the control bytes every value loses,
// with only `{ } \ % # ^` and the space written %7B %7D %5C %25 %23 %5E
// %20, so that no DOI reads as TeX markup in a style that prints it as text.
// The value is ready to write (ValueForm::kEscaped).
std::string doiLink(std::string_view doi);

// The pages of a page span (PS: "170", "253-260"): the span without its
// padding, a range's hyphen doubled as BP and EP are joined ("253--260").
std::string pagesOfSpan(std::string_view span);

// Whether a language (LA) is English, in any case and padding.
bool isEnglish(std::string_view language);

// The language field from LA, in a form biblatex takes: the languages of a
// list separated by ";" ("German; French"), each without its padding,
// joined by " and " as biblatex's list fields are ("German and French").
// A language holding a byte other than an ASCII letter, a space or a
// hyphen is left out ("German & French", a letter outside ASCII), and so
// is English alone. `out` is set to the field (empty for none), its storage
// reused.
void writtenLanguages(std::string_view language, std::string& out);

}  // namespace refloom
