// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "reader/record_reader.h"

#include "casing/case_rules.h"
#include "reader/complete_fields.h"
#include "record/citation_key.h"

namespace refloom {

namespace {

constexpr std::string_view kRecordStartTag = "PT";

// A tag line's value: the line after its tag, less the `skip` characters that
// remain of the tag and the space behind it.
std::string_view valueAfter(std::string_view rest, std::size_t skip) {
  return rest.size() > skip ? rest.substr(skip) : std::string_view{};
}

// The whitespace of a C-locale word scan.
bool isWordSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The surname of the first author: the first word of the author field,
// without the comma that ends it in 'SURNAME, INITIALS'.
std::string_view firstAuthorSurname(std::string_view author) {
  std::size_t begin = 0;
  while (begin < author.size() && isWordSpace(author[begin])) ++begin;
  std::size_t end = begin;
  while (end < author.size() && !isWordSpace(author[end])) ++end;
  std::string_view word = author.substr(begin, end - begin);
  if (!word.empty() && word.back() == ',') word.remove_suffix(1);
  return word;
}

// Title case for fields whose first character is never changed.
void smartToLowerAfterFirst(std::string& field) {
  if (field.size() > 1) smartToLower(field.data() + 1, field.size() - 1);
}

bool isLineEnd(int c) { return c == '\n' || c == InputStream::kEnd; }

// Lines an export holds between records by design: empty lines and the file
// and record framing. Passing over them is no loss worth a warning.
bool isFramingLine(std::string_view line) {
  if (line.empty()) return true;
  const std::string_view tag = line.substr(0, 2);
  return tag == "FN" || tag == "VR" || tag == "EF" || tag == "ER";
}

// The slots of the tags that only complete entries use.
enum Extra : std::uint8_t {
  kArticleNumber,
  kEditors,
  kIsbns,
  kBookSeriesTitle,
  kGroupAuthors,
  kDoi,
  kDocumentType,
  kEarlyAccessDate,
  kEarlyAccessYear,
  kBookGroupAuthors,
  kLanguage,
  kPublicationDate,
  kPublisherCity,
  kPublisher,
  kSeries,
  kIssn,
  kAccessionNumber,
  kExtraCount,
};

// How the lines of a tag's value are joined.
enum class Join : std::uint8_t {
  kFirstLineOnly,  // identifiers and codes: continuation lines are skipped
  kSpace,          // wrapped text
  kAnd,            // names one a line, as in the author field
  kNewline,        // names one a line, to be braced one by one
};

struct ExtraTag {
  std::string_view tag;
  Extra slot;
  Join join;
};

constexpr ExtraTag kExtraTags[] = {
    {"AR", kArticleNumber, Join::kFirstLineOnly},
    {"BE", kEditors, Join::kAnd},
    {"BN", kIsbns, Join::kFirstLineOnly},
    {"BS", kBookSeriesTitle, Join::kSpace},
    {"CA", kGroupAuthors, Join::kNewline},
    {"DI", kDoi, Join::kFirstLineOnly},
    {"DT", kDocumentType, Join::kFirstLineOnly},
    {"EA", kEarlyAccessDate, Join::kFirstLineOnly},
    {"EY", kEarlyAccessYear, Join::kFirstLineOnly},
    {"GP", kBookGroupAuthors, Join::kNewline},
    {"LA", kLanguage, Join::kSpace},
    {"PD", kPublicationDate, Join::kFirstLineOnly},
    {"PI", kPublisherCity, Join::kSpace},
    {"PU", kPublisher, Join::kSpace},
    {"SE", kSeries, Join::kSpace},
    {"SN", kIssn, Join::kFirstLineOnly},
    {"UT", kAccessionNumber, Join::kFirstLineOnly},
};

// For the two capital letters of a tag, one more than the row of kExtraTags
// that reads it, or 0.
constexpr std::size_t kLetters = 26;
using ExtraTagIndex = std::array<std::uint8_t, kLetters * kLetters>;
constexpr ExtraTagIndex makeExtraTagIndex() {
  ExtraTagIndex index{};
  for (std::size_t row = 0; row < std::size(kExtraTags); ++row) {
    const std::string_view tag = kExtraTags[row].tag;
    index[static_cast<std::size_t>(tag[0] - 'A') * kLetters +
          static_cast<std::size_t>(tag[1] - 'A')] = static_cast<std::uint8_t>(row + 1);
  }
  return index;
}
constexpr ExtraTagIndex kExtraTagIndex = makeExtraTagIndex();

bool isCapital(int c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

RecordReader::RecordReader(InputStream& in, OutputSink& console, Warnings warnings,
                           bool everyRecordType)
    : in_(in), console_(console), warnings_(warnings), everyRecordType_(everyRecordType) {
  static_assert(kExtraCount == kExtraTagCount);
  if (warnings_.enabled()) in_.countLines();
}

ScanResult RecordReader::GetNextRecord(ArticleRecord& record) {
  record.clear();
  beginPage_.clear();
  endPage_.clear();
  authorKeywords_.clear();
  indexKeywords_.clear();
  sawIndexKeywords_ = false;
  if (everyRecordType_) {
    for (std::string& value : extra_) value.clear();
  }

  std::string_view ptLine;
  if (!findRecordStart(ptLine)) return ScanResult::kNoRecord;

  // The record type is the fourth character of the PT line; a three-character
  // line yields its newline there, a shorter one no type at all.
  std::string type;
  if (ptLine.size() > 3) {
    type.push_back(ptLine[3]);
  } else if (ptLine.size() == 3) {
    type.push_back('\n');
  }
  const bool journal = type == "J";
  if (!everyRecordType_) {
    if (!journal) {
      std::string message = "I don't work with non-Journal entries yet\n   ";
      message += type;
      message += '\n';
      console_.write(message);
      gotoEndofRec();
      return ScanResult::kNonJournal;
    }
    readRecordLines<false>(record);
  } else {
    readRecordLines<true>(record);
  }
  finishRecord(record, type.empty() ? '\0' : type[0]);
  if (!everyRecordType_ && record.author.empty()) {
    warnings_.sayAtLine(recordLine_, "journal record without an author (AU) is not written");
  }
  if (everyRecordType_ && record.author.empty() && record.groupAuthor.empty() &&
      record.title.empty()) {
    warnings_.sayAtLine(recordLine_,
                        "record without an author (AU), group author (CA, GP) or title (TI) is "
                        "not written");
  }
  return journal ? ScanResult::kJournal : ScanResult::kOtherType;
}

bool RecordReader::findRecordStart(std::string_view& ptLine) {
  bool inSkippedRun = false;
  for (;;) {
    const std::uint64_t lineStart = in_.offset();
    const std::string_view line = in_.readLine();
    if (!in_.atEnd() && line.substr(0, 2) == kRecordStartTag) {
      ptLine = line;
      if (warnings_.enabled()) recordLine_ = in_.lineNumberAt(lineStart);
      return true;
    }
    // One warning for each run of lines that were lost, at its first line.
    if (warnings_.enabled()) {
      const bool lost = !isFramingLine(line);
      if (lost && !inSkippedRun) {
        warnings_.sayAtLine(in_.lineNumberAt(lineStart), "skipped, not inside a record");
      }
      inSkippedRun = lost;
    }
    if (in_.atEnd()) return false;
  }
}

template <bool kEveryTag>
void RecordReader::readRecordLines(ArticleRecord& record) {
  LineState state = LineState::kLineStart;
  while (!in_.atEnd()) {
    // A record whose ER line is missing ends where the next one begins.
    if (state == LineState::kLineStart && in_.startsWith(kRecordStartTag)) return;
    const int first = in_.getChar();
    if (first == InputStream::kEnd) return;
    // An empty line (or a newline right after a tag) just ends that line, so
    // the line after it is read as a line of its own.
    if (first == '\n') {
      state = LineState::kLineStart;
      continue;
    }
    state = dispatchTagLine<kEveryTag>(first, record);
    if (state == LineState::kRecordEnd) return;
  }
}

template <bool kEveryTag>
RecordReader::LineState RecordReader::dispatchTagLine(int first, ArticleRecord& record) {
  constexpr auto kDone = LineState::kLineStart;
  // Rows that leave the rest of a line unread: the space that follows the tag
  // is then read as a tag character of its own and discards the remainder.
  constexpr auto kRestUnread = LineState::kMidLine;

  // The one-letter rows take every tag that begins with their letter.
  if (first == 'V') {
    record.volume.assign(valueAfter(in_.readLine(), 2));
    return kDone;
  }
  bool twoLetterRow = first == 'A' || first == 'B' || first == 'D' || first == 'E' ||
                      first == 'I' || first == 'P' || first == 'S' || first == 'T';
  if constexpr (kEveryTag) {
    twoLetterRow = twoLetterRow || first == 'C' || first == 'G' || first == 'L' || first == 'U';
  }
  if (!twoLetterRow) {
    // Continuation lines after an unread field are discarded the same way, so
    // a run of them (cited references, addresses) is skipped in one go.
    in_.skipLinesWhileLed(' ');
    return kDone;
  }
  const int second = in_.getChar();
  if (isLineEnd(second)) return kDone;
  if constexpr (kEveryTag) {
    if (readExtraTag(first, second)) return kDone;
  }

  switch (first) {
    case 'A':
      if (second == 'U') {
        readMulti(record.author, " and ", true);
      } else if (second == 'B') {
        readMulti(record.abstract, " ", false);
      } else if (second == 'R') {
        // An article number stands in for the first page only in Physical Review.
        const std::string_view rest = in_.readLine();
        if (std::string_view{record.journal}.substr(0, 15) == "PHYSICAL REVIEW") {
          beginPage_.assign(valueAfter(rest, 1));
        }
      } else {
        return kRestUnread;
      }
      return kDone;
    case 'B':
      if (second == 'P') {
        beginPage_.assign(valueAfter(in_.readLine(), 1));
      } else {
        in_.skipLine();
      }
      return kDone;
    case 'D':
      if (second != 'E') return kRestUnread;
      readMulti(authorKeywords_, " ", false);
      return kDone;
    case 'E':
      if (second == 'R') {
        in_.skipLine();
        // The blank line after ER, unless the next record follows at once.
        if (!in_.startsWith(kRecordStartTag)) in_.skipLine();
        return LineState::kRecordEnd;
      }
      if (second == 'P') {
        endPage_.assign(valueAfter(in_.readLine(), 1));
      } else {
        in_.skipLine();
      }
      return kDone;
    case 'I':
      if (second == 'D') {
        readMulti(idPiece_, " ", false);
        if (sawIndexKeywords_) {
          idPiece_.append("; ");
          idPiece_.append(indexKeywords_);
        }
        indexKeywords_.swap(idPiece_);
        sawIndexKeywords_ = true;
      } else {
        record.issue.assign(valueAfter(in_.readLine(), 1));
      }
      return kDone;
    case 'P':
      if (second == 'Y') {
        record.year.assign(valueAfter(in_.readLine(), 1));
      } else if (second == 'D') {
        record.month.assign(valueAfter(in_.readLine(), 1).substr(0, 3));
      } else {
        in_.skipLine();
      }
      return kDone;
    case 'S':
      if (second != 'O') return kRestUnread;
      readMulti(record.journal, " ", false);
      return kDone;
    case 'T':
      if (second != 'I') return kRestUnread;
      readMulti(record.title, " ", false);
      return kDone;
    default:
      // Only complete entries get here, with the first letter of a tag they
      // do not use (C1, CR, ...).
      return kRestUnread;
  }
}

bool RecordReader::readExtraTag(int first, int second) {
  if (!isCapital(first) || !isCapital(second)) return false;
  const std::uint8_t row = kExtraTagIndex[static_cast<std::size_t>(first - 'A') * kLetters +
                                          static_cast<std::size_t>(second - 'A')];
  if (row == 0) return false;
  const ExtraTag& tag = kExtraTags[row - 1];
  std::string& value = extra_[tag.slot];
  switch (tag.join) {
    case Join::kFirstLineOnly:
      value.assign(valueAfter(in_.readLine(), 1));
      break;
    case Join::kSpace:
      readMulti(value, " ", false);
      break;
    case Join::kAnd:
      readMulti(value, " and ", false);
      break;
    case Join::kNewline:
      readMulti(value, "\n", false);
      break;
  }
  return true;
}

void RecordReader::readMulti(std::string& dest, std::string_view separator, bool authorNames) {
  dest.assign(valueAfter(in_.readLine(), 1));
  if (authorNames) lowerAuthor(dest);
  while (in_.peekChar() == ' ') {
    in_.getChar();
    // The space just read and two more make the continuation indent.
    const std::string_view piece = valueAfter(in_.readLine(), 2);
    dest.append(separator);
    const std::size_t pieceStart = dest.size();
    dest.append(piece);
    if (authorNames) lowerAuthor(dest.data() + pieceStart, piece.size());
  }
}

void RecordReader::gotoEndofRec() {
  for (;;) {
    if (in_.startsWith(kRecordStartTag)) return;
    const bool recordEnd = in_.startsWith("ER\n") || in_.startsWith("ER\r\n");
    in_.skipLine();
    if (recordEnd || in_.atEnd()) return;
  }
}

void RecordReader::finishRecord(ArticleRecord& record, char typeLetter) {
  if (!beginPage_.empty()) {
    record.pages = beginPage_;
    if (!endPage_.empty()) {
      record.pages.append("--");
      record.pages.append(endPage_);
    }
  }
  if (sawIndexKeywords_) {
    record.keywords = indexKeywords_;
    record.keywords.append("; ");
  }
  record.keywords.append(authorKeywords_);

  // The surname is copied before the title rule, which may change the title
  // it comes from; the key is formed once the year is known.
  record.key.assign(everyRecordType_ && record.author.empty() ? surnameWithoutAuthor(record)
                                                              : firstAuthorSurname(record.author));
  smartToLowerAfterFirst(record.keywords);
  smartToLowerAfterFirst(record.journal);
  smartToLowerAfterFirst(record.title);
  smartToLowerAfterFirst(record.month);
  if (everyRecordType_) takeExtraFields(record, typeLetter);
  formCitationKey(record.key, record.year);
}

std::string_view RecordReader::surnameWithoutAuthor(const ArticleRecord& record) const {
  // The group author, then the first editor (so an edited volume is known by
  // its editor, as BibTeX's styles know it), then the title's first word.
  for (const std::string_view names :
       {std::string_view{extra_[kGroupAuthors]}, std::string_view{extra_[kBookGroupAuthors]},
        std::string_view{extra_[kEditors]}, std::string_view{record.title}}) {
    if (const std::string_view surname = firstAuthorSurname(names); !surname.empty()) {
      return surname;
    }
  }
  return {};
}

void RecordReader::takeExtraFields(ArticleRecord& record, char typeLetter) {
  const std::string_view articleNumber = withoutTrailingBlanks(extra_[kArticleNumber]);
  const bool hasPageTags = !beginPage_.empty() || !endPage_.empty() || !articleNumber.empty();
  record.type = completeEntryType(typeLetter, extra_[kDocumentType], hasPageTags);
  if (record.pages.empty()) record.pages.assign(articleNumber);
  if (record.year.empty()) {
    record.year.assign(earlyAccessYear(extra_[kEarlyAccessYear], extra_[kEarlyAccessDate]));
  }
  record.monthMacro.assign(monthMacro(extra_[kPublicationDate]));
  // A proceedings volume or a book without its own source title is known by
  // its series.
  const bool inBook =
      record.type == EntryType::kInProceedings || record.type == EntryType::kInCollection;
  if (inBook && record.journal.empty()) {
    record.journal = extra_[kBookSeriesTitle].empty() ? extra_[kSeries] : extra_[kBookSeriesTitle];
  }
  record.editor.swap(extra_[kEditors]);
  record.series.swap(extra_[kSeries]);
  record.publisher.swap(extra_[kPublisher]);
  record.address.swap(extra_[kPublisherCity]);
  record.language.swap(extra_[kLanguage]);
  record.isbn.assign(firstIsbn(extra_[kIsbns]));
  record.issn.assign(withoutTrailingBlanks(extra_[kIssn]));
  record.doi.assign(withoutTrailingBlanks(extra_[kDoi]));
  record.accession.assign(withoutTrailingBlanks(extra_[kAccessionNumber]));
  if (record.author.empty()) {
    record.groupAuthor = bracedNames(extra_[kGroupAuthors]);
    if (record.groupAuthor.empty()) record.groupAuthor = bracedNames(extra_[kBookGroupAuthors]);
  }
}

}  // namespace refloom
