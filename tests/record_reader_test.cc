// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// How the fields of a record reach its entry: one small export per case,
// compared with the whole entry text it must produce.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace refloom {
namespace {

using namespace std::string_literals;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The exact entry text for `key` with `fields` in the order given.
std::string bib(const std::string& key, const Fields& fields) {
  // Nothing is escaped here, so the rows spell values as they stand in the file, "{\\&}" and not
  // "&". With the one field Author = "Smith, J" and the key smith the result is "@article {
  // smith,\n     Author = {Smith, J}\n}\n\n".
  std::string text = "@article { " + key;
  // The comma opens a field instead of closing the one before, so the last field has none after
  // it, and an empty list would leave the key without a comma.
  for (const auto& [name, value] : fields) text += ",\n     " + name + " = {" + value + "}";
  return text + "\n}\n\n";
}

struct ReaderCase {
  // Becomes the last part of the test's name, so googletest needs it to be unique within its suite
  // and made of letters, digits and underscores only.
  std::string name;
  std::string records;  // the record lines after the header
  // Compared byte for byte, blank lines and the order of the fields included; empty when the
  // records must give no entry.
  std::string want;     // all entries written
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReaderCase. Without it a parameter would be printed as the raw bytes of the object.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// Holds no state; it only ties the one test body to the rows. Each suite below runs that body
// under its own prefix, as in Pages/RecordFields.WriteExactEntries/BeginPageAlone.
class RecordFields : public ::testing::TestWithParam<ReaderCase> {};

// Converts each row twice, with LF and with CRLF line ends. Only the first result is held against
// the expected text; the second is held against the first, so a failure there points to the line
// ends and not to the row.
TEST_P(RecordFields, WriteExactEntries) {
  const ReaderCase& c = GetParam();
  const testing::Conversion lf = testing::convert(testing::exportOf(c.records));
  EXPECT_EQ(lf.entries, c.want);
  // Holds for the row that writes nothing as well: a record without an author is no failure.
  EXPECT_EQ(lf.status, 0);
  // Windows line ends must not change a byte of the result.
  const testing::Conversion crlf =
      testing::convert(testing::withCrlf(testing::exportOf(c.records)));
  EXPECT_EQ(crlf.entries, lf.entries);
  // The console text is only compared between the two runs. What it says is not checked by these
  // rows.
  EXPECT_EQ(crlf.console, lf.console);
}

// For rows that vary the lines around the same two fields. Year stands before Author although the
// records give AU first: entries are written in a fixed order of fields, not in the order read,
// and bib() keeps the order it is given.
const Fields kSmith = {{"Year", "2001"}, {"Author", "Smith, J"}};

// BP gives the first page and EP the last, joined by "--"; without a first page the field is left
// out. Pages are text, so the leading zero of 035401 stays. An AR line counts only if a Physical
// Review journal has been read by then, so the order of lines within a record matters: SO then AR
// gives Pages = {035401}, AR then SO gives none. An AR line that counts replaces only the first
// page: 12 and 20 become 035401--20. Tags that share just the first letter with BP or EP, such as
// BN and EM, must not touch either page.
INSTANTIATE_TEST_SUITE_P(
    Pages, RecordFields,
    ::testing::Values(
        ReaderCase{"BeginAndEndPage", "PT J\nAU SMITH, J\nBP 123\nEP 130\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Pages", "123--130"}})},
        ReaderCase{"BeginPageAlone", "PT J\nAU SMITH, J\nBP 123\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Pages", "123"}})},
        ReaderCase{"EndPageAloneGivesNoPages", "PT J\nAU SMITH, J\nEP 130\nER\n",
                   bib("smith", {{"Author", "Smith, J"}})},
        ReaderCase{
            "ArticleNumberInPhysicalReview",
            "PT J\nAU SMITH, J\nSO PHYSICAL REVIEW B\nAR 035401\nER\n",
            bib("smith",
                {{"Journal", "Physical Review B"}, {"Author", "Smith, J"}, {"Pages", "035401"}})},
        ReaderCase{
            "ArticleNumberIgnoredElsewhere",
            "PT J\nAU SMITH, J\nSO JOURNAL OF APPLIED PHYSICS\nAR 035401\nER\n",
            bib("smith", {{"Journal", "Journal Of Applied Physics"}, {"Author", "Smith, J"}})},
        ReaderCase{"ArticleNumberBeforeJournalIgnored",
                   "PT J\nAU SMITH, J\nAR 035401\nSO PHYSICAL REVIEW B\nER\n",
                   bib("smith", {{"Journal", "Physical Review B"}, {"Author", "Smith, J"}})},
        // The later of BP and a Physical Review AR line gives the first page.
        ReaderCase{"ArticleNumberAfterBeginPageWins",
                   "PT J\nAU SMITH, J\nSO PHYSICAL REVIEW B\nBP 12\nEP 20\nAR 035401\nER\n",
                   bib("smith", {{"Journal", "Physical Review B"},
                                 {"Author", "Smith, J"},
                                 {"Pages", "035401--20"}})},
        // The journal as read when the AR line comes decides, also when a
        // later SO line (of a record whose ER line is missing) names another.
        ReaderCase{
            "ArticleNumberUnderPhysicalReviewStaysAfterAnotherJournal",
            "PT J\nAU SMITH, J\nSO PHYSICAL REVIEW D\nAR 052003\nSO OTHER\nER\n",
            bib("smith", {{"Journal", "Other"}, {"Author", "Smith, J"}, {"Pages", "052003"}})},
        ReaderCase{
            "BeginPageAfterArticleNumberWins",
            "PT J\nAU SMITH, J\nSO PHYSICAL REVIEW B\nAR 035401\nBP 12\nER\n",
            bib("smith",
                {{"Journal", "Physical Review B"}, {"Author", "Smith, J"}, {"Pages", "12"}})},
        ReaderCase{"OtherBAndETagsLeavePagesAlone",
                   "PT J\nAU SMITH, J\nBN 978-3\nEM a@b.org\nBP 10\nEP 20\nEI 1234-5678\nEA "
                   "JAN 2020\nEM c@d.org\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Pages", "10--20"}})},
        ReaderCase{"VolumeAndIssue", "PT J\nAU SMITH, J\nVL 93\nIS 5\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Volume", "93"}, {"Issue", "5"}})}),
    [](const auto& info) { return info.param.name; });

// Each ID value goes in front of the keywords so far and brings a "; " after it, even with nothing
// to separate. ID ONE gives "One; ", DE TWO makes it "One; Two", and ID THREE makes it "Three;
// One; Two". So ID lines alone leave "; " at the end, and an empty ID line leaves a bare "; " in
// the middle. A wrapped ID line is completed before it moves: ONE; and TWO stay in that order. The
// case rules work on each value, so "spin valve; GMR", in mixed case, stays as written.
INSTANTIATE_TEST_SUITE_P(
    Keywords, RecordFields,
    ::testing::Values(
        ReaderCase{"IndexKeywordsGoInFront", "PT J\nAU SMITH, J\nDE ALPHA; BETA\nID GAMMA\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Keywords", "Gamma; Alpha; Beta"}})},
        ReaderCase{"IndexKeywordsAlone", "PT J\nAU SMITH, J\nID ALPHA; BETA\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Keywords", "Alpha; Beta; "}})},
        ReaderCase{"IndexKeywordsBeforeAuthorKeywordsKeepBoth",
                   "PT J\nAU SMITH, J\nID GAMMA\nDE ALPHA; BETA\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Keywords", "Gamma; Alpha; Beta"}})},
        ReaderCase{"LaterIndexKeywordsComeFirst",
                   "PT J\nAU SMITH, J\nID ONE\nDE TWO\nID THREE\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Keywords", "Three; One; Two"}})},
        // Each repeat in front of all the earlier ones, a wrapped one and an
        // empty one too, however the values are joined inside.
        ReaderCase{"EveryRepeatComesInFrontOfTheEarlierOnes",
                   "PT J\nAU SMITH, J\nID ONE;\n   TWO\nDE SIX\nID THREE; FOUR\nID \nID FIVE\n"
                   "ER\nPT J\nAU JONES, K\nID SEVEN\nID EIGHT\nER\n",
                   bib("smith", {{"Author", "Smith, J"},
                                 {"Keywords", "Five; ; Three; Four; One; Two; Six"}}) +
                       bib("jones", {{"Author", "Jones, K"}, {"Keywords", "Eight; Seven; "}})},
        ReaderCase{"WrappedKeywordsJoinWithASpace",
                   "PT J\nAU SMITH, J\nDE spin valve;\n   GMR\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Keywords", "spin valve; GMR"}})}),
    [](const auto& info) { return info.param.name; });

// In these rows the key is the first word of the joined authors in lower case, less the bytes that
// break it, and then the year: "Smith, J" and 2001 give smith2001, while "Smith,J" has no space to
// end the word and gives smithj. In capital titles a letter stays large after a space or hyphen
// but not after a quote or underscore, so A_B becomes A_b; in names it also stays large after an
// apostrophe, as in O'Brien. An empty PY line drops the Year field, but a title of control bytes
// alone is still written, as Title = {}.
INSTANTIATE_TEST_SUITE_P(
    Texts, RecordFields,
    ::testing::Values(
        ReaderCase{"AuthorsJoinedAndEachRuled", "PT J\nAU SMITH, JA\n   DOE, B\nPY 2001\nER\n",
                   bib("smith2001", {{"Year", "2001"}, {"Author", "Smith, JA and Doe, B"}})},
        ReaderCase{"EmptyAuthorLineStartsWithSeparator", "PT J\nAU\n   DOE, B\nER\n",
                   bib("and", {{"Author", " and Doe, B"}})},
        ReaderCase{"SurnameWithoutCommaIsKeptWhole", "PT J\nAU [ANONYMOUS]\nPY 2001\nER\n",
                   bib("[anonymous]2001", {{"Year", "2001"}, {"Author", "{[}Anonymous{]}"}})},
        ReaderCase{"ShortContinuationAddsEmptyPiece", "PT J\nAU SMITH, J\n  \n   DOE, B\nER\n",
                   bib("smith", {{"Author", "Smith, J and  and Doe, B"}})},
        ReaderCase{
            "TitleLinesJoinWithASpace",
            "PT J\nAU SMITH, J\nTI SPIN-VALVE EFFECT IN\n   THIN FILMS\nER\n",
            bib("smith", {{"Title", "Spin-Valve Effect In Thin Films"}, {"Author", "Smith, J"}})},
        ReaderCase{"MixedCaseTitleLeftAlone", "PT J\nAU SMITH, J\nTI Spin waves in GMR\nER\n",
                   bib("smith", {{"Title", "Spin waves in GMR"}, {"Author", "Smith, J"}})},
        ReaderCase{"FirstByteOfAFieldIsNeverChanged", "PT J\nAU SMITH, J\nTI aBC\nSO xRAY\nER\n",
                   bib("smith", {{"Journal", "xray"}, {"Title", "abc"}, {"Author", "Smith, J"}})},
        ReaderCase{"WrappedJournalIsKeptWhole",
                   "PT J\nAU SMITH, J\nSO PROCEEDINGS OF THE SOCIETY FOR\n   OPTICAL "
                   "ENGINEERING\nER\n",
                   bib("smith", {{"Journal", "Proceedings Of The Society For Optical Engineering"},
                                 {"Author", "Smith, J"}})},
        ReaderCase{"MonthIsTheFirstThreeCharacters", "PT J\nAU SMITH, J\nPD JAN 15\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Month", "Jan"}})},
        // Newer exports put the year first: the month comes after it, and a
        // year alone names none.
        ReaderCase{"MonthAfterTheYear", "PT J\nAU SMITH, J\nPD 2025 MAR 17\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Month", "Mar"}})},
        ReaderCase{"MonthAfterTheYearWithoutDay", "PT J\nAU SMITH, J\nPD 2021 SEP\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Month", "Sep"}})},
        ReaderCase{"NoMonthFromABareYear", "PT J\nAU SMITH, J\nPD 2005\nER\n",
                   bib("smith", {{"Author", "Smith, J"}})},
        ReaderCase{"NoMonthFromAYearAndSpace", "PT J\nAU SMITH, J\nPD 2005 \nER\n",
                   bib("smith", {{"Author", "Smith, J"}})},
        // Only four digits and a space are a leading year.
        ReaderCase{"MonthFromADateOfOtherDigits", "PT J\nAU SMITH, J\nPD 20-05\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Month", "20-"}})},
        ReaderCase{"MonthFromAYearAndHyphen", "PT J\nAU SMITH, J\nPD 2005-06\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Month", "200"}})},
        ReaderCase{"EmptyYearLineEmptiesTheYear", "PT J\nAU SMITH, J\nPY 2001\nPY\nER\n",
                   bib("smith", {{"Author", "Smith, J"}})},
        // Case rules first, on the raw text; then every byte that means
        // something to BibTeX or LaTeX is escaped.
        ReaderCase{"SpecialCharactersAreEscapedAfterTheCaseRules",
                   "PT J\nAU SMITH, J\nTI 50% OF {X} \"Q\" & A_B\nER\n",
                   bib("smith", {{"Title",
                                  "50{\\%} Of {\\textbraceleft}x{\\textbraceright} \"q\" "
                                  "{\\&} A{\\_}b"},
                                 {"Author", "Smith, J"}})},
        // In names the text commands go unbraced, which biber reads even at
        // the start of a name part; the key loses the bytes.
        // A name word that begins with one is braced whole after \relax,
        // one letter to BibTeX; within a word they are unbraced.
        ReaderCase{"TextCommandsInNamesAreUnbracedInTheirWord",
                   "PT J\nAU ^^5CINPUT, A\n   DOE, {B}~\n   X^Y, Z\nTI A^B\nER\n",
                   bib("5cinput", {{"Title", "A{\\textasciicircum}b"},
                                   {"Author",
                                    "{\\relax\\textasciicircum{}\\textasciicircum{}5Cinput}, A "
                                    "and Doe, {\\relax\\textbraceleft{}B\\textbraceright{}"
                                    "\\textasciitilde{}} and X\\textasciicircum{}Y, Z"}})},
        // Then every value loses the control bytes that stop pdflatex;
        // tab and a CR inside a line stay.
        ReaderCase{"ControlBytesLeaveEveryValue",
                   "PT J\nAU SMITH, J\n   DOE,\x01 B\nTI THE\x7f TITLE\nSO JOURNAL\x1b\n"
                   "DE A\x0c\nID B\x0e\nAB TEXT\x08 HERE\tAND\rTHERE\nVL 1\x02\nIS 2\x03\n"
                   "BP 3\x04\nEP 4\x05\nPY 2001\nER\n",
                   bib("smith2001", {{"Journal", "Journal"},
                                     {"Year", "2001"},
                                     {"Title", "The Title"},
                                     {"Author", "Smith, J and Doe, B"},
                                     {"Keywords", "B; A"},
                                     {"Abstract", "TEXT HERE\tAND\rTHERE"},
                                     {"Pages", "3--4"},
                                     {"Volume", "1"},
                                     {"Issue", "2"}})},
        ReaderCase{"ValueOfControlBytesAloneIsWrittenEmpty",
                   "PT J\nAU SMITH, J\nTI \x01\x02\x7f\nVL \x1b\nER\n",
                   bib("smith", {{"Title", ""}, {"Author", "Smith, J"}, {"Volume", ""}})},
        ReaderCase{"KeyLosesBytesThatBreakIt", "PT J\nAU SMITH,J\n   O'BRIEN, K\nPY {2001}\nER\n",
                   bib("smithj2001", {{"Year", "{\\textbraceleft}2001{\\textbraceright}"},
                                      {"Author", "Smith,J and O'Brien, K"}})},
        // BibTeX takes o'brien2009, biber stops at it.
        ReaderCase{"KeyLosesTheApostrophe", "PT J\nAU O'BRIEN, K\nPY 2009\nER\n",
                   bib("obrien2009", {{"Year", "2009"}, {"Author", "O'Brien, K"}})},
        ReaderCase{"ArticleNumberTestSeesTheRawJournal",
                   "PT J\nAU SMITH, J\nSO PHYSICAL REVIEW B & C\nAR 035401\nER\n",
                   bib("smith", {{"Journal", "Physical Review B {\\&} C"},
                                 {"Author", "Smith, J"},
                                 {"Pages", "035401"}})},
        ReaderCase{"AbstractKeptAsWritten", "PT J\nAU SMITH, J\nAB ONE\n   TWO\nER\n",
                   bib("smith", {{"Author", "Smith, J"}, {"Abstract", "ONE TWO"}})},
        ReaderCase{"UnknownTagsAndTheirContinuationsAreSkipped",
                   "PT J\nAU SMITH, J\nCR REF ONE\n   REF TWO\nRID X-1\nZ9 3\nER\n",
                   bib("smith", {{"Author", "Smith, J"}})}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    LineStructure, RecordFields,
    ::testing::Values(
        ReaderCase{"EmptyLineInsideRecordKeepsTheNextField", "PT J\nAU SMITH, J\n\nPY 2001\nER\n",
                   bib("smith2001", kSmith)},
        ReaderCase{"TagWithoutValueKeepsTheNextField", "PT J\nAU SMITH, J\nAF\nDI\nPY 2001\nER\n",
                   bib("smith2001", kSmith)},
        ReaderCase{
            "OneLetterLinesKeepTheNextField",
            "PT J\nAU SMITH, J\nE\nPY 2001\nI\nVL 7\nP\nBP 3\nER\n",
            bib("smith2001",
                {{"Year", "2001"}, {"Author", "Smith, J"}, {"Pages", "3"}, {"Volume", "7"}})},
        ReaderCase{"NextRecordRightAfterEndLine", "PT J\nAU SMITH, J\nER\nPT J\nAU DOE, B\nER\n",
                   bib("smith", {{"Author", "Smith, J"}}) + bib("doe", {{"Author", "Doe, B"}})},
        ReaderCase{"MissingEndLineEndsAtTheNextRecord",
                   "PT J\nAU SMITH, J\nPY 2001\nPT J\nAU DOE, B\nER\n",
                   bib("smith2001", kSmith) + bib("doe", {{"Author", "Doe, B"}})},
        ReaderCase{"NonJournalSkipEndsAtTheNextRecord", "PT B\nAU BROWN, D\nPT J\nAU DOE, B\nER\n",
                   bib("doe", {{"Author", "Doe, B"}})},
        ReaderCase{"JournalTypeFollowedByMoreText", "PT JOURNAL\nAU SMITH, J\nER\n",
                   bib("smith", {{"Author", "Smith, J"}})},
        ReaderCase{"RecordWithoutAuthorWritesNothing", "PT J\nTI ALONE\nPY 2001\nER\n", ""},
        ReaderCase{"BytesAboveAsciiAreCopiedNulIsDropped",
                   "PT J\nAU \xC3\x85STR\xC3\x96M, J\nTI A\0B \xFF\nER\n"s,
                   bib("astrom", {{"Title", "Ab \xFF"s},
                                  {"Author", "{\\relax{}\xC3\x85}str{\\relax{}\xC3\x96}m, J"}})}),
    [](const auto& info) { return info.param.name; });

// The type is the one byte after "PT ", printed behind three spaces. "PT  J" has a second space
// there, so its type is a space and the J does not make it a journal; a bare "PT" has no type and
// leaves the three spaces alone; "PT S" prints S.
TEST(NonJournalRecords, AreReportedWithTheirTypeAndListedWithoutEntry) {
  const testing::Conversion run = testing::convert(
      testing::exportOf("PT  J\nAU X, Y\nER\n\nPT\nAU X, Y\nER\n\nPT S\nTI T\nER\n"));
  // The skipped records still take their places in the list of keys at the end. Their AU lines are
  // not read, so no x appears: the three names are empty, and only the letters that tell equal
  // keys apart remain, a, b and c.
  EXPECT_EQ(run.console, testing::header() + "\n" +
                             "I don't work with non-Journal entries yet\n    \n"
                             "I don't work with non-Journal entries yet\n   \n"
                             "I don't work with non-Journal entries yet\n   S\n"
                             "a\nb\nc\n");
  // Being listed on the console does not bring an entry with it: not even an empty @article may be
  // written for these three.
  EXPECT_EQ(run.entries, "");
}

}  // namespace
}  // namespace refloom
