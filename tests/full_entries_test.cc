// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Complete entries (--full): the type each record gets, the fields of each
// type in their one order, the keys of records without an author, and what
// the console and the warnings say. One small export per case, compared with
// the whole entry text it must give, in LF and in CRLF form.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace refloom {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The exact entry of type `type` for `key`; each value is written as given,
// so braced values carry their braces ("{2001}") and a month macro none.
std::string entry(const std::string& type, const std::string& key, const Fields& fields) {
  std::string text = "@" + type + " { " + key;
  for (const auto& [name, value] : fields) text += ",\n     " + name + " = " + value;
  return text + "\n}\n\n";
}

struct FullCase {
  std::string name;
  std::string records;  // the record lines after the header
  std::string want;     // all entries written
};

void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class FullEntries : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullEntries, WriteExactEntries) {
  const FullCase& c = GetParam();
  const testing::Conversion lf = testing::convertFull(testing::exportOf(c.records));
  EXPECT_EQ(lf.entries, c.want);
  EXPECT_EQ(lf.status, 0);
  EXPECT_EQ(lf.console.find("I don't work with"), std::string::npos) << lf.console;
  const testing::Conversion crlf =
      testing::convertFull(testing::withCrlf(testing::exportOf(c.records)));
  EXPECT_EQ(crlf.entries, lf.entries);
  EXPECT_EQ(crlf.console, lf.console);
}

// One record of each kind with every tag that kind uses, so each shows the
// whole field order and which fields its type leaves out.
const std::string kJournalRecord =
    "PT J\n"
    "AU SMITH, JA\n"
    "   LOPEZ-GARCIA, M\n"
    "BE Editor, E\n"
    "TI THERMAL TRANSPORT IN THIN\n"
    "   FILMS OF SILICON\n"
    "SO JOURNAL OF APPLIED PHYSICS\n"
    "SE Series Title\n"
    "LA English\n"
    "DT Article; Proceedings Paper\n"
    "DE THIN FILMS; PHONONS\n"
    "ID SILICON\n"
    "AB We measure 50% of it.\n"
    "PU AMER INST PHYSICS\n"
    "PI MELVILLE\n"
    "SN 0021-8979\n"
    "BN 978-0-12-374759-4\n"
    "PD MAR 15\n"
    "PY 2003\n"
    "VL 93\n"
    "IS 5\n"
    "BP 2345\n"
    "EP 2350\n"
    "DI 10.1063/1.1234567\n"
    "UT WOS:000181234500001\n"
    "ER\n";

const std::string kProceedingsRecord =
    "PT C\n"
    "AU NI, T\n"
    "   SCHMIDT, GS\n"
    "BE Frolich, B\n"
    "   Bowman, D\n"
    "GP IEEE\n"
    "TI A SURVEY OF LARGE DISPLAYS\n"
    "SO IEEE VIRTUAL REALITY 2006,\n"
    "   PROCEEDINGS\n"
    "SE PROCEEDINGS OF THE IEEE VIRTUAL REALITY ANNUAL\n"
    "   INTERNATIONAL SYMPOSIUM\n"
    "LA English\n"
    "DT Proceedings Paper\n"
    "CT IEEE Virtual Reality Conference\n"
    "PU IEEE\n"
    "PI NEW YORK\n"
    "SN 1087-8270\n"
    "BN 1-4244-0223-9; 978-1-4244-0223-3\n"
    "PY 2006\n"
    "BP 223\n"
    "EP +\n"
    "DI 10.1109/VR.2006.20\n"
    "UT WOS:000237211000029\n"
    "ER\n";

INSTANTIATE_TEST_SUITE_P(
    Types, FullEntries,
    ::testing::Values(
        // No publisher, address or ISBN: the article has none in biblatex's
        // data model. The month is a macro; the DT does not matter.
        FullCase{"JournalRecordIsAnArticle", kJournalRecord,
                 entry("article", "smith2003",
                       {{"author", "{Smith, J. A. and Lopez-Garcia, M.}"},
                        {"editor", "{Editor, E.}"},
                        {"title", "{Thermal Transport in Thin Films of Silicon}"},
                        {"journal", "{Journal of Applied Physics}"},
                        {"series", "{Series Title}"},
                        {"year", "{2003}"},
                        {"month", "mar"},
                        {"volume", "{93}"},
                        {"number", "{5}"},
                        {"pages", "{2345--2350}"},
                        {"issn", "{0021-8979}"},
                        {"doi", "{10.1063/1.1234567}"},
                        {"keywords", "{Silicon; Thin Films; Phonons}"},
                        {"abstract", "{We measure 50{\\%} of it.}"},
                        {"library", "{WOS:000181234500001}"}})},
        // The book group author stays out when there are authors; the first
        // ISBN of the list; no ISSN.
        FullCase{
            "ProceedingsPaperIsInProceedings", kProceedingsRecord,
            entry("inproceedings", "ni2006",
                  {{"author", "{Ni, T. and Schmidt, G. S.}"},
                   {"editor", "{Frolich, B. and Bowman, D.}"},
                   {"title", "{A Survey of Large Displays}"},
                   {"booktitle", "{IEEE Virtual Reality 2006, Proceedings}"},
                   {"series",
                    "{Proceedings of the IEEE Virtual Reality Annual International Symposium}"},
                   {"year", "{2006}"},
                   {"pages", "{223+}"},
                   {"publisher", "{IEEE}"},
                   {"address", "{New York}"},
                   {"isbn", "{1-4244-0223-9}"},
                   {"doi", "{10.1109/VR.2006.20}"},
                   {"library", "{WOS:000237211000029}"}})},
        FullCase{
            "SeriesPaperNamedProceedingsIsInProceedings",
            "PT S\nAU REFFAY, C\nTI T\nSO DESIGNING FOR CHANGE\nSE Computer-Supported Learning\n"
            "DT Proceedings Paper\nPY 2003\nVL 2\nBP 381\nEP 390\nER\n",
            entry("inproceedings", "reffay2003",
                  {{"author", "{Reffay, C.}"},
                   {"title", "{T}"},
                   {"booktitle", "{Designing for Change}"},
                   {"series", "{Computer-Supported Learning}"},
                   {"year", "{2003}"},
                   {"volume", "{2}"},
                   {"pages", "{381--390}"}})},
        // A whole book: no booktitle (its SO is its own title), no ISSN.
        FullCase{"WholeBookIsABook",
                 "PT B\nAU FERRARELLO, S\nTI Husserl's Ethics\nSO HUSSERL'S ETHICS\n"
                 "SE Bloomsbury Studies\nDT Book\nPU BLOOMSBURY PUBL INC\nPI LONDON\n"
                 "SN 1234-5678\nBN 978-1-4725-7374-2; 978-1-4725-7373-5\nPY 2016\nBP 1\nEP 269\n"
                 "UT WOS:000413087300011\nER\n",
                 entry("book", "ferrarello2016",
                       {{"author", "{Ferrarello, S.}"},
                        {"title", "{Husserl's Ethics}"},
                        {"series", "{Bloomsbury Studies}"},
                        {"year", "{2016}"},
                        {"pages", "{1--269}"},
                        {"publisher", "{Bloomsbury Publ Inc}"},
                        {"address", "{London}"},
                        {"isbn", "{978-1-4725-7374-2}"},
                        {"library", "{WOS:000413087300011}"}})},
        FullCase{"SeriesVolumeWithoutTypeOrPagesIsABook",
                 "PT S\nAU BROWN, D\nTI A VOLUME\nSO A VOLUME\nPY 2001\nER\n",
                 entry("book", "brown2001",
                       {{"author", "{Brown, D.}"}, {"title", "{A Volume}"}, {"year", "{2001}"}})},
        FullCase{"BookChapterIsInCollection",
                 "PT B\nAU HARDING, B\nBE Harding, B\n   Kelly, MR\nTI INTRODUCTION\n"
                 "SO EARLY PHENOMENOLOGY\nDT Editorial Material; Book Chapter\nPU BLOOMSBURY\n"
                 "PY 2016\nBP 1\nEP 10\nER\n",
                 entry("incollection", "harding2016",
                       {{"author", "{Harding, B.}"},
                        {"editor", "{Harding, B. and Kelly, M. R.}"},
                        {"title", "{Introduction}"},
                        {"booktitle", "{Early Phenomenology}"},
                        {"year", "{2016}"},
                        {"pages", "{1--10}"},
                        {"publisher", "{Bloomsbury}"}})},
        FullCase{"ReviewInASeriesIsInCollection",
                 "PT S\nAU LOFFING, J\nTI SGK KINASES\nSO ANNUAL REVIEW OF PHYSIOLOGY\n"
                 "SE Annual Review of Physiology\nDT Review\nPY 2006\nVL 68\nBP 461\nEP 490\nER\n",
                 entry("incollection", "loffing2006",
                       {{"author", "{Loffing, J.}"},
                        {"title", "{Sgk Kinases}"},
                        {"booktitle", "{Annual Review of Physiology}"},
                        {"series", "{Annual Review of Physiology}"},
                        {"year", "{2006}"},
                        {"volume", "{68}"},
                        {"pages", "{461--490}"}})},
        // Patents and unknown types: no volume, pages, publisher or numbers.
        FullCase{"PatentIsMisc",
                 "PT P\nAU INVENTOR, A\nTI A DEVICE\nSO US PATENT 1234567\nPY 2010\nVL 3\n"
                 "BP 1\nPU ACME\nBN 978-1-4725-7374-2\nSN 1234-5678\nDI 10.1/x\nER\n",
                 entry("misc", "inventor2010",
                       {{"author", "{Inventor, A.}"},
                        {"title", "{A Device}"},
                        {"howpublished", "{Us Patent 1234567}"},
                        {"year", "{2010}"},
                        {"doi", "{10.1/x}"}})},
        FullCase{"ShortTypeLineIsMisc", "PT\nAU SMITH, J\nTI T\nER\n",
                 entry("misc", "smith", {{"author", "{Smith, J.}"}, {"title", "{T}"}})}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Authors, FullEntries,
    ::testing::Values(
        // A group author in braces, so that BibTeX keeps it whole; the key
        // takes its first word.
        FullCase{
            "GroupAuthorWithoutAuthors", "PT J\nCA ATLAS Collaboration\nTI T\nPY 2020\nER\n",
            entry("article", "atlas2020",
                  {{"author", "{{ATLAS Collaboration}}"}, {"title", "{T}"}, {"year", "{2020}"}})},
        FullCase{
            "GroupAuthorsOneALineEachBracedAndEscaped",
            "PT J\nCA R&D GROUP\n   CMS Collaboration\nTI T\nER\n",
            entry("article", "r&d",
                  {{"author", "{{R{\\&}D GROUP} and {CMS Collaboration}}"}, {"title", "{T}"}})},
        // Group authors are escaped by the reader, and lose control bytes
        // there as every value does; a name of them alone stays as {}.
        FullCase{"GroupAuthorsLoseControlBytes",
                 "PT J\nCA ATLAS Collaboration\n   CMS\x0b Collaboration\x7f\n   \x01\x02\n"
                 "TI T\nPY 2020\nER\n",
                 entry("article", "atlas2020",
                       {{"author", "{{ATLAS Collaboration} and {CMS Collaboration} and {}}"},
                        {"title", "{T}"},
                        {"year", "{2020}"}})},
        FullCase{"BookGroupAuthorWhenThereIsNoOther", "PT C\nGP IEEE\nTI T\nSO PROC\nPY 2024\nER\n",
                 entry("inproceedings", "ieee2024",
                       {{"author", "{{IEEE}}"},
                        {"title", "{T}"},
                        {"booktitle", "{Proc}"},
                        {"year", "{2024}"}})},
        FullCase{"AuthorsWinOverTheGroupAuthor",
                 "PT J\nAU AAD, G\nCA ATLAS Collaboration\nTI T\nPY 2020\nER\n",
                 entry("article", "aad2020",
                       {{"author", "{Aad, G.}"}, {"title", "{T}"}, {"year", "{2020}"}})},
        // Without author or group author the first editor names the key,
        // then the title's first word.
        FullCase{
            "EditedBookIsKnownByItsFirstEditor",
            "PT B\nBE Jung, HY\n   Embree, L\nTI POLITICAL PHENOMENOLOGY\nDT Book\nPY 2016\nER\n",
            entry("book", "jung2016",
                  {{"editor", "{Jung, H. Y. and Embree, L.}"},
                   {"title", "{Political Phenomenology}"},
                   {"year", "{2016}"}})},
        // Whether a title is written is judged on it as the export gives
        // it: control bytes alone give an empty title, as in the default
        // run, and an entry even without an author.
        FullCase{"TitleOfControlBytesAloneIsWrittenEmpty",
                 "PT J\nAU SMITH, J\nTI \x01\x02\nPY 2020\nER\n",
                 entry("article", "smith2020",
                       {{"author", "{Smith, J.}"}, {"title", "{}"}, {"year", "{2020}"}})},
        FullCase{
            "TitleOfControlBytesAloneStillGivesAnEntry", "PT J\nTI \x7f\nSO J\nPY 2016\nER\n",
            entry("article", "2016", {{"title", "{}"}, {"journal", "{J}"}, {"year", "{2016}"}})},
        FullCase{"TitleAloneGivesAnEntryKeyedByItsFirstWord",
                 "PT J\nTI EARLY PHENOMENOLOGY: ETHICS\nSO J\nPY 2016\nER\n",
                 entry("article", "early2016",
                       {{"title", "{Early Phenomenology: Ethics}"},
                        {"journal", "{J}"},
                        {"year", "{2016}"}})},
        // BibTeX reads o'brien2009, biber stops at it: keys lose the
        // apostrophe, complete ones as the default run's.
        FullCase{"KeyLosesTheApostrophe", "PT J\nAU O'BRIEN, K\nTI T\nPY 2009\nER\n",
                 entry("article", "obrien2009",
                       {{"author", "{O'Brien, K.}"}, {"title", "{T}"}, {"year", "{2009}"}})}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Values, FullEntries,
    ::testing::Values(
        // Early-access records without PY take the year of EY, else of EA,
        // in the entry and in the key.
        FullCase{"EarlyAccessDateGivesTheYear", "PT J\nAU SMITH, J\nTI T\nEA AUG 2021\nER\n",
                 entry("article", "smith2021",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"year", "{2021}"}})},
        FullCase{"EarlyAccessYearWinsOverTheDate",
                 "PT J\nAU SMITH, J\nTI T\nEA DEC 2020\nEY 2021\nER\n",
                 entry("article", "smith2021",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"year", "{2021}"}})},
        FullCase{"PublicationYearWinsOverEarlyAccess",
                 "PT J\nAU SMITH, J\nTI T\nEA DEC 2020\nPY 2022\nER\n",
                 entry("article", "smith2022",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"year", "{2022}"}})},
        FullCase{"MonthRangeGivesItsFirstMonth", "PT J\nAU SMITH, J\nTI T\nPD JAN-FEB\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"month", "jan"}})},
        FullCase{"SeasonGivesNoMonth", "PT J\nAU SMITH, J\nTI T\nPD SPR\nER\n",
                 entry("article", "smith", {{"author", "{Smith, J.}"}, {"title", "{T}"}})},
        FullCase{"DateStartingWithTheYearGivesTheMonthAfterIt",
                 "PT J\nAU SMITH, J\nTI T\nPD 2021 SEP 23\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"month", "sep"}})},
        FullCase{"YearAloneGivesNoMonth", "PT J\nAU SMITH, J\nTI T\nPD 2021\nER\n",
                 entry("article", "smith", {{"author", "{Smith, J.}"}, {"title", "{T}"}})},
        // The article number stands in for the first page in any journal,
        // and only when there is no first page.
        FullCase{"ArticleNumberInAnyJournal",
                 "PT J\nAU SMITH, J\nTI T\nSO PLOS ONE\nAR e0123456\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"},
                        {"title", "{T}"},
                        {"journal", "{Plos One}"},
                        {"pages", "{e0123456}"}})},
        FullCase{"FirstPageWinsOverTheArticleNumber",
                 "PT J\nAU SMITH, J\nTI T\nAR 7\nBP 10\nEP 12\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"pages", "{10--12}"}})},
        // A book part without SO is known by its series subtitle, or by its
        // series title.
        FullCase{"BookTitleFromTheSeriesSubtitle",
                 "PT C\nAU SMITH, J\nTI T\nSE SERIES\nBS Subtitle\nER\n",
                 entry("inproceedings", "smith",
                       {{"author", "{Smith, J.}"},
                        {"title", "{T}"},
                        {"booktitle", "{Subtitle}"},
                        {"series", "{Series}"}})},
        FullCase{"BookTitleFromTheSeries",
                 "PT B\nAU SMITH, J\nTI T\nSE Lecture Notes\n   in Physics\nDT Article; Book "
                 "Chapter\nBP 1\nER\n",
                 entry("incollection", "smith",
                       {{"author", "{Smith, J.}"},
                        {"title", "{T}"},
                        {"booktitle", "{Lecture Notes in Physics}"},
                        {"series", "{Lecture Notes in Physics}"},
                        {"pages", "{1}"}})},
        // A later line of a tag replaces the earlier one; identifiers lose
        // the blanks that pad them, and a blank line after them is no part.
        FullCase{"RepeatedTagKeepsTheLastValue",
                 "PT J\nAU SMITH, J\nTI T\nDI 10.1/first\nLA English\nDI 10.1/second\n"
                 "LA German\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"},
                        {"title", "{T}"},
                        {"doi", "{10.1/second}"},
                        {"language", "{German}"}})},
        FullCase{"PaddedIdentifiersAreTrimmed",
                 "PT J\nAU SMITH, J\nTI T\nDI 10.5840/bjp2016814        \n          \n"
                 "SN 0021-8979  \nUT WOS:1 \nPG 10\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"},
                        {"title", "{T}"},
                        {"issn", "{0021-8979}"},
                        {"doi", "{10.5840/bjp2016814}"},
                        {"library", "{WOS:1}"}})},
        FullCase{"NewFieldsAreEscaped",
                 "PT B\nAU SMITH, J\nTI T\nDT Book\nPU R&D Press {X}\nPI A_b\nER\n",
                 entry("book", "smith",
                       {{"author", "{Smith, J.}"},
                        {"title", "{T}"},
                        {"publisher", "{R{\\&}D Press {\\textbraceleft}X{\\textbraceright}}"},
                        {"address", "{A{\\_}b}"}})},
        // Tags that complete entries do not use are skipped with their
        // continuation lines, whatever their first letter.
        FullCase{"OtherTagsAreSkipped",
                 "PT J\nAU SMITH, J\nC1 [Smith, J] Univ X.\n   [Doe, B] Univ Y.\nCR REF ONE\n"
                 "   REF TWO\nGA AB1CD\nLI X\nUI 3\nTI T\nU1 3\nER\n",
                 entry("article", "smith", {{"author", "{Smith, J.}"}, {"title", "{T}"}})}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    WrittenAsAPersonWould, FullEntries,
    ::testing::Values(
        // Full names from AF, in AU's order; the key still comes from AU.
        FullCase{"AuthorsInFullFormFromAf",
                 "PT J\nAU SMITH, JA\n   LOPEZ-GARCIA, M\nAF Smyth, John A.\n   Lopez-Garcia, "
                 "Maria\nTI T\nPY 2003\nER\n",
                 entry("article", "smith2003",
                       {{"author", "{Smyth, John A. and Lopez-Garcia, Maria}"},
                        {"title", "{T}"},
                        {"year", "{2003}"}})},
        FullCase{"AfInCapitalsLeavesAu", "PT J\nAU SMITH, J\nAF SMITH, JOHN\nTI T\nER\n",
                 entry("article", "smith", {{"author", "{Smith, J.}"}, {"title", "{T}"}})},
        // A third comma part is a suffix, which BibTeX wants second, or a
        // given name.
        FullCase{
            "AfThirdPartIsASuffixOrAGivenName",
            "PT J\nAU GUIMARAES, PR\n   FONTANA, RE\n   DIMAROGONAS, DV\n   KING, ML\n"
            "AF Guimaraes, Paulo R., Jr.\n   Fontana, Robert E. ,Jr\n   Dimarogonas, Dimos, V\n"
            "   King, Martin L., III\nTI T\nER\n",
            entry("article", "guimaraes",
                  {{"author",
                    "{Guimaraes, Jr., Paulo R. and Fontana, Jr, Robert E. and Dimarogonas, "
                    "Dimos V and King, III, Martin L.}"},
                   {"title", "{T}"}})},
        // A record without AU takes its book authors, BF over BA; with AU,
        // they are left out.
        FullCase{"BookAuthorsInFullFormWithoutAu",
                 "PT B\nBA RICOEUR, P\nBF Ricoeur, Paul\nDT Book\nPY 2016\nER\n",
                 entry("book", "ricoeur2016", {{"author", "{Ricoeur, Paul}"}, {"year", "{2016}"}})},
        FullCase{
            "BookAuthorsInCapitalsWithoutAu",
            "PT B\nBA RICOEUR, P\nBF RICOEUR, P\nTI HERMENEUTICS\nDT Book\nPY 2016\nER\n",
            entry("book", "hermeneutics2016",
                  {{"author", "{Ricoeur, P.}"}, {"title", "{Hermeneutics}"}, {"year", "{2016}"}})},
        FullCase{"AuWinsOverBookAuthors",
                 "PT B\nAU SMITH, J\nBA RICOEUR, P\nBF Ricoeur, Paul\nTI T\nDT Book\nER\n",
                 entry("book", "smith", {{"author", "{Smith, J.}"}, {"title", "{T}"}})},
        // A title in its own case keeps its capitals in braces and is
        // escaped; one in capitals takes the title rule and no braces.
        FullCase{
            "TitleInItsOwnCaseKeepsItsCapitals",
            "PT J\nAU SMITH, J\nTI Joint RIS Optimization for (MU-MIMO) Systems & 50% "
            "CoPt\nER\n",
            entry("article", "smith",
                  {{"author", "{Smith, J.}"},
                   {"title",
                    "{Joint {RIS} Optimization for ({MU-MIMO}) Systems {\\&} 50{\\%} {CoPt}}"}})},
        FullCase{"TitleInCapitalsTakesTheTitleRule",
                 "PT J\nAU SMITH, J\nTI RIS & MU-MIMO AT 50%\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"}, {"title", "{Ris {\\&} Mu-Mimo at 50{\\%}}"}})},
        // Names in capitals take the case a person writes, acronyms as JI
        // spells them; JI itself is the article's shortjournal, escaped.
        FullCase{"JournalNamedAsItsAbbreviationSpellsIt",
                 "PT J\nAU SMITH, J\nTI T\nSO PLOS ONE & ACS NANO\nJI PLoS One & ACS_Nano\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"},
                        {"title", "{T}"},
                        {"journal", "{PLoS One {\\&} ACS Nano}"},
                        {"shortjournal", "{PLoS One {\\&} ACS{\\_}Nano}"}})},
        FullCase{"OnlyArticlesHoldAShortJournal",
                 "PT C\nAU SMITH, J\nTI T\nSO PROC OF THE IEEE CONF\nJI P IEEE C\nER\n",
                 entry("inproceedings", "smith",
                       {{"author", "{Smith, J.}"},
                        {"title", "{T}"},
                        {"booktitle", "{Proc of the IEEE Conf}"}})},
        // The doi as a link: only { } \ % # ^ and the space encoded, no TeX
        // escapes; control bytes go as from every value.
        FullCase{"DoiIsWrittenAsALink",
                 "PT J\nAU SMITH, J\nTI T\nDI 10.1002/(SICI)_1%{x}\\#a b&c~d^e$\x01\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"},
                        {"title", "{T}"},
                        {"doi", "{10.1002/(SICI)_1%25%7Bx%7D%5C%23a%20b&c~d%5Ee$}"}})},
        // Pages from the page span when there is no first page; a range's
        // hyphen doubled.
        FullCase{"PageSpanGivesThePages", "PT J\nAU SMITH, J\nTI T\nPS 253-260\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"pages", "{253--260}"}})},
        // AF spelt in ASCII takes the accents of AU where the surnames agree
        // once folded; the key still comes from AU.
        FullCase{
            "FullNamesTakeTheAccentsOfAu",
            "PT J\nAU Bj\xC3\xB6rnson, E\n   DEMIR, \xC3\x96T\n   M\xC3\xBCller, J\n"
            "AF Bjornson, Emil\n   Demir, Ozlem Tugfe\n   Mueller, Johann\nTI T\nER\n",
            entry(
                "article", "bjornson",
                {{"author",
                  "{Bj{\\relax{}\xC3\xB6}rnson, Emil and Demir, {\\relax{}\xC3\x96}zlem Tugfe and "
                  "Mueller, Johann}"},
                 {"title", "{T}"}})},
        // An end page "+" (and later pages) follows the first page; a "+"
        // within an end page is a page like any other.
        FullCase{"EndPagePlusFollowsTheFirstPage", "PT J\nAU SMITH, J\nTI T\nBP 3\nEP +\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"pages", "{3+}"}})},
        FullCase{"EndPagePlusPaddedFollowsTheFirstPage",
                 "PT J\nAU SMITH, J\nTI T\nBP S12\nEP + \nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"pages", "{S12+}"}})},
        FullCase{"EndPageHoldingAPlusIsARange", "PT J\nAU SMITH, J\nTI T\nBP 3\nEP 5+\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"pages", "{3--5+}"}})},
        FullCase{"EndPagePlusWithoutAFirstPage", "PT J\nAU SMITH, J\nTI T\nEP +\nPS 170\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"pages", "{170}"}})},
        FullCase{"OnePageSpan", "PT J\nAU SMITH, J\nTI T\nPS 170\nAR 9\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"pages", "{170}"}})},
        FullCase{"FirstPageWinsOverThePageSpan",
                 "PT J\nAU SMITH, J\nTI T\nBP 10\nEP 12\nPS 253-260\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"pages", "{10--12}"}})},
        // English, in any case and padding, is not written; other languages
        // are, a ";" list as biblatex's list.
        FullCase{"EnglishIsNotWritten", "PT J\nAU SMITH, J\nTI T\nLA  eNGLISH \t\nER\n",
                 entry("article", "smith", {{"author", "{Smith, J.}"}, {"title", "{T}"}})},
        FullCase{"OtherLanguagesAreWritten", "PT J\nAU SMITH, J\nTI T\nLA English; French\nER\n",
                 entry("article", "smith",
                       {{"author", "{Smith, J.}"},
                        {"title", "{T}"},
                        {"language", "{English and French}"}})},
        // A language biblatex cannot take is left out; the rest of the entry
        // is written.
        FullCase{"LanguageWithOtherBytesIsLeftOut",
                 "PT J\nAU SMITH, J\nTI T\nLA German & French\nPY 2001\nER\n",
                 entry("article", "smith2001",
                       {{"author", "{Smith, J.}"}, {"title", "{T}"}, {"year", "{2001}"}})}),
    [](const auto& info) { return info.param.name; });

// Records with neither author, group author nor title are listed but not
// written, and said so; no record is reported as skipped.
TEST(FullRun, ListsEveryRecordAndWarnsAboutTheOnesNotWritten) {
  const testing::Conversion run =
      testing::convertFull(testing::exportOf("PT B\nAU BROWN, D\nTI BOOK\nDT Book\nPY 2001\nER\n\n"
                                             "PT J\nSO JOURNAL ALONE\nPY 2001\nER\n\n"
                                             "PT P\nAU BROWN, D\nTI PATENT\nPY 2001\nER\n"));
  EXPECT_EQ(run.console, testing::header() + "\nbrown2001a\n2001\nbrown2001b\n");
  EXPECT_EQ(run.entries,
            entry("book", "brown2001a",
                  {{"author", "{Brown, D.}"}, {"title", "{Book}"}, {"year", "{2001}"}}) +
                entry("misc", "brown2001b",
                      {{"author", "{Brown, D.}"}, {"title", "{Patent}"}, {"year", "{2001}"}}));
  EXPECT_EQ(run.warnings,
            "refloom: warning: in.txt: line 10: record without an author (AU), group author "
            "(CA, GP) or title (TI) is not written\n");
}

// Keys stay unique across entry types and against the output file, as in
// the default run.
TEST(FullRun, KeysTakenInTheOutputMoveOn) {
  KeySet inFile;
  inFile.insert("obrien2009");
  const testing::Conversion run =
      testing::convertFull(testing::exportOf("PT J\nAU O'BRIEN, K\nTI T\nPY 2009\nER\n"), inFile);
  EXPECT_EQ(run.console, testing::header() + "\nobrien2009a\n");
  EXPECT_EQ(run.entries,
            entry("article", "obrien2009a",
                  {{"author", "{O'Brien, K.}"}, {"title", "{T}"}, {"year", "{2009}"}}));
  EXPECT_EQ(
      run.warnings,
      "refloom: warning: key obrien2009 is already in out.bib; the new entry is obrien2009a\n");
}

// The default run over the same records still writes only journal articles,
// in its own form.
TEST(FullRun, DefaultRunIsUnchangedByTheFullTags) {
  const testing::Conversion run =
      testing::convert(testing::exportOf(kJournalRecord + "\n" + kProceedingsRecord));
  EXPECT_EQ(run.console, testing::header() + "\nI don't work with non-Journal entries yet\n   C\n" +
                             "smith2003\na\n");
  EXPECT_EQ(run.entries,
            "@article { smith2003,\n"
            "     Journal = {Journal Of Applied Physics},\n"
            "     Year = {2003},\n"
            "     Title = {Thermal Transport In Thin Films Of Silicon},\n"
            "     Author = {Smith, JA and Lopez-Garcia, M},\n"
            "     Keywords = {Silicon; Thin Films; Phonons},\n"
            "     Abstract = {We measure 50{\\%} of it.},\n"
            "     Pages = {2345--2350},\n"
            "     Volume = {93},\n"
            "     Issue = {5},\n"
            "     Month = {Mar}\n"
            "}\n\n");
}

// Each folder in tests/full-cases holds input.txt and the exact stdout,
// stderr and out.bib that `refloom --full input.txt out.bib` gives in a
// folder of its own; converted in memory, its CRLF form must give the same.
TEST(FullGoldenCases, MatchByteForByte) {
  namespace fs = std::filesystem;
  int cases = 0;
  for (const fs::directory_entry& dir : fs::directory_iterator(REFLOOM_FULL_CASES_DIR)) {
    SCOPED_TRACE(dir.path().filename().string());
    const std::string input = testing::readFile(dir.path() / "input.txt");
    const std::string console = testing::readFile(dir.path() / "stdout");
    const std::string warnings = testing::readFile(dir.path() / "stderr");
    const std::string entries = testing::readFile(dir.path() / "out.bib");
    const testing::TempDir work;
    testing::writeFile(work / "input.txt", input);
    const testing::ProcessResult run =
        testing::runRefloom({"--full", "input.txt", "out.bib"}, work.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, console);
    EXPECT_EQ(run.err, warnings);
    EXPECT_EQ(testing::readFile(work / "out.bib"), entries);
    const testing::Conversion crlf = testing::convertFull(testing::withCrlf(input));
    EXPECT_EQ(crlf.console, console);
    EXPECT_EQ(crlf.entries, entries);
    ++cases;
  }
  EXPECT_GT(cases, 0) << "no golden cases found";
}

// A DT line of blanks, as a padded export can have, says nothing about the
// type: the record is typed as one without DT.
INSTANTIATE_TEST_SUITE_P(
    BlankTypes, FullEntries,
    ::testing::Values(
        FullCase{"BookWithBlankTypeIsABook",
                 "PT B\nAU BROWN, D\nTI A VOLUME\nDT    \nPY 2001\nER\n",
                 entry("book", "brown2001",
                       {{"author", "{Brown, D.}"}, {"title", "{A Volume}"}, {"year", "{2001}"}})},
        FullCase{"SeriesVolumeWithTabTypeIsABook",
                 "PT S\nAU BROWN, D\nTI A VOLUME\nDT \t \nPY 2001\nER\n",
                 entry("book", "brown2001",
                       {{"author", "{Brown, D.}"}, {"title", "{A Volume}"}, {"year", "{2001}"}})}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace refloom
