# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Real documents cite what refloom writes. The bundled sample and every real
# export in REFLOOM_REAL_DATA_DIR (read in place) are converted into a
# scratch folder and a document citing every entry is typeset: pdflatex (T1
# fonts, Latin Modern) with bibtex in each classic style, and lualatex with
# biblatex and biber; one test for each export and style, so that ctest can
# run them side by side. The entries of a default run are typeset with
# pdflatex, biblatex and biber as well. A fixture whose titles hold every
# character that TeX treats specially must read back from the PDF as
# written, and the real exports appended one after another to one .bib must
# keep its keys unique. Crafted exports whose keys TeX would read as
# commands typeset without reading or writing a file, and surnames outside
# ASCII are cited by their ASCII keys. Skipped when a tool or the folder is
# missing.

set(refloom_latex_scripts ${CMAKE_CURRENT_SOURCE_DIR}/scripts)
set(refloom_latex_classic_styles plain alpha abbrv unsrt plainnat IEEEtran apalike)
set(refloom_latex_styles ${refloom_latex_classic_styles} biblatex biblatex-pdflatex)

# The only TeX errors allowed: those of UTF-8 text that pdflatex cannot
# typeset. Each item is "<export file>|<styles>|<error>", the error as
# latex_check.sh names it: "unicode:U+XXXX" for a character pdflatex has no
# glyph set up for. The errors of a run must be exactly those listed, so a
# new one fails, and so does an item whose error is gone. lualatex with biber
# allows none; pdflatex with biber only the characters. Names cut to a byte
# ("utf8:name:WORD", "utf8:label:KEY") are allowed nowhere: every character
# of a name is a group that BibTeX takes whole.
set(refloom_latex_allowed_errors)
# Only in the default run, whose titles keep every character as it is:
# complete entries write those pdflatex cannot typeset as LaTeX commands.
set(refloom_latex_default_errors
  # √ in "√s=13 TeV" (three ATLAS titles) and ☆ after a title.
  "wos-clarivate-2025-nonascii-95.txt|plain alpha abbrv unsrt plainnat IEEEtran apalike biblatex-pdflatex|unicode:U+221A"
  "wos-clarivate-2025-nonascii-95.txt|plain alpha abbrv unsrt plainnat IEEEtran apalike biblatex-pdflatex|unicode:U+2606"
)

# Complete entries (refloom --full) are typeset the same way and checked by
# biber's data-model check ("datamodel") as well; they must give no BibTeX
# warning about a missing field and no data-model report, except those the
# exports themselves cause, listed here as "<export file>|<checks>|<item>".
# latex_check.sh traces each item back to its record (by the accession
# number) and fails when the record no longer causes it. The TeX errors of
# UTF-8 text allowed above are allowed in these runs too.
set(refloom_latex_full_styles ${refloom_latex_classic_styles} biblatex datamodel)
set(refloom_latex_full_reports
  # The golden case of complete entries: an edited book without authors,
  # which biblatex's @book wants.
  "input.txt|datamodel|missing:jung2016:author"
  # Two papers in a book series without a publisher (PU), which BibTeX's
  # @incollection wants.
  "wos-isi-export-format-merged-1766.txt|plain alpha abbrv unsrt plainnat apalike|missing:lewinsohn2005c:publisher"
  "wos-isi-export-format-merged-1766.txt|plain alpha abbrv unsrt plainnat apalike|missing:pennington2009:publisher"
  # Edited books without authors (AU, CA, GP), which biblatex's @book wants.
  "wos-clarivate-books-500.txt|datamodel|missing:davidson2016a:author"
  "wos-clarivate-books-500.txt|datamodel|missing:harding2016b:author"
  "wos-clarivate-books-500.txt|datamodel|missing:jung2016b:author"
  # Chapters and series papers without editors (BE), which biblatex's
  # @incollection wants.
  "wos-clarivate-books-500.txt|datamodel|missing:alvis2016a:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:alvis2016c:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:alvis2016d:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:alvis2016e:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:alvis2016f:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:barbaras2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:caterina2016:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:courtine2016:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:dastur2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:dika2016a:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:falque2016:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:henry2016:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:ihde2016a:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:ihde2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:ihde2016c:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:inkpin2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:inkpin2016c:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:kearney2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:lacoste2016:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:lau2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:lau2016c:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:lau2016d:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:marder2016:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:marion2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:may2016a:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:may2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:may2016c:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:may2016d:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:mckenzie2016:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:obrien2016:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:oksala2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:oksala2016c:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:romano2016:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:russon2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:russon2016c:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:russon2016d:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:sinnerbrink2016:editor"
  "wos-isi-export-format-merged-1766.txt|datamodel|missing:lewinsohn2005c:editor"
  "wos-isi-export-format-merged-1766.txt|datamodel|missing:pennington2009:editor"
  "wos-null-instead-of-header-475.txt|datamodel|missing:loffing2006:editor"
  # Volumes that are not whole numbers ("572-573", "E96A"), which biblatex's
  # data model wants for a volume; they are written as the export gives
  # them, and BibTeX and biblatex print them.
  "wos-clarivate-2025-nonascii-95.txt|datamodel|volume:lyu2025"
  "wos-null-instead-of-header-475.txt|datamodel|volume:smith2004"
  "wos-thomson-physrev-500.txt|datamodel|volume:arrayangkool2013"
  "wos-thomson-physrev-500.txt|datamodel|volume:busyatras2015b"
  "wos-thomson-physrev-500.txt|datamodel|volume:honda2013a"
  "wos-thomson-physrev-500.txt|datamodel|volume:inoue2014"
  "wos-thomson-physrev-500.txt|datamodel|volume:ji2016"
  "wos-thomson-physrev-500.txt|datamodel|volume:jiao2013"
  "wos-thomson-physrev-500.txt|datamodel|volume:kise2015"
  "wos-thomson-physrev-500.txt|datamodel|volume:nakamura2013"
  "wos-thomson-physrev-500.txt|datamodel|volume:saito2016"
  "wos-thomson-physrev-500.txt|datamodel|volume:warisarn2015a"
  "wos-thomson-physrev-500.txt|datamodel|volume:warisarn2015b"
)

# The table of the characters LaTeX typesets and of the commands that print
# the others (src/text/latex_characters_table.inc) is made from TeX Live's
# own files; it must be the table those installed here give.
add_test(NAME latex.characters_table
         COMMAND bash ${refloom_latex_scripts}/latex_characters_check.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(latex.characters_table PROPERTIES SKIP_RETURN_CODE 77 LABELS latex)

# One TeX, BibTeX or biber run that takes longer than this (seconds) fails.
# biber needs about 100 s on this machine for the export with three author
# lists of nearly 2,900 names.
set(refloom_latex_run_limit 400)

# refloom_add_latex_test(NAME EXPORT STYLE [FULL] [ASCII]): the check of
# EXPORT in STYLE, of complete entries with FULL, of entries in ASCII (every
# other character a LaTeX command, which allows no error) with ASCII.
function(refloom_add_latex_test test_name export_file style)
  get_filename_component(export_name ${export_file} NAME)
  set(lists ${refloom_latex_allowed_errors})
  set(mode)
  if(FULL IN_LIST ARGN)
    list(APPEND lists ${refloom_latex_full_reports})
    list(APPEND mode --full)
  elseif(NOT ASCII IN_LIST ARGN)
    list(APPEND lists ${refloom_latex_default_errors})
  endif()
  if(ASCII IN_LIST ARGN)
    list(APPEND mode --ascii)
  endif()
  refloom_items_for_export(items ${export_name} ${lists})
  set(allowed)
  foreach(item IN LISTS items)
    string(REPLACE "|" ";" parts "${item}")
    list(GET parts 0 item_styles)
    list(GET parts 1 item_error)
    separate_arguments(item_styles)
    if(style IN_LIST item_styles)
      list(APPEND allowed ${item_error})
    endif()
  endforeach()
  add_test(NAME ${test_name}
           COMMAND bash ${refloom_latex_scripts}/latex_check.sh ${mode}
                   $<TARGET_FILE:refloom> ${export_file} ${style} ${allowed})
  refloom_latex_test_properties(${test_name} ${style})
endfunction()

# The tests that typeset carry the label "typeset" as well, so that the
# continuous-integration runs of other builds can leave them out.
function(refloom_latex_test_properties test_name style)
  # biblatex runs cost the most: start them first.
  set(cost 1)
  if(style MATCHES "^biblatex")
    set(cost 10)
  endif()
  set_tests_properties(${test_name} PROPERTIES
    SKIP_RETURN_CODE 77 LABELS "latex;typeset" COST ${cost}
    TIMEOUT 1500 ENVIRONMENT REFLOOM_TEX_TIME_LIMIT=${refloom_latex_run_limit}
    FIXTURES_REQUIRED refloom_font_names)
endfunction()

# On a fresh machine the first lualatex run builds the font-name database;
# it is built once before the typesetting tests run side by side, rather
# than by several of them at the same time.
add_test(NAME latex.font_names
         COMMAND bash -c "command -v luaotfload-tool >/dev/null || exit 0; luaotfload-tool --update")
set_tests_properties(latex.font_names PROPERTIES
  LABELS "latex;typeset" FIXTURES_SETUP refloom_font_names TIMEOUT 600)

foreach(style IN LISTS refloom_latex_styles)
  refloom_add_latex_test(latex.sample.${style} ${PROJECT_SOURCE_DIR}/sample/export.txt ${style})
  add_test(NAME latex.special_characters.${style}
           COMMAND bash ${refloom_latex_scripts}/latex_special_check.sh $<TARGET_FILE:refloom>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/special-characters.txt ${style})
  refloom_latex_test_properties(latex.special_characters.${style} ${style})
endforeach()

file(GLOB refloom_latex_exports CONFIGURE_DEPENDS ${REFLOOM_REAL_DATA_DIR}/*.txt)
if(refloom_latex_exports)
  foreach(export_file IN LISTS refloom_latex_exports)
    get_filename_component(export_stem ${export_file} NAME_WE)
    foreach(style IN LISTS refloom_latex_styles)
      refloom_add_latex_test(latex.real.${export_stem}.${style} ${export_file} ${style})
    endforeach()
  endforeach()
else()
  # No real exports here: one test that says so by reporting itself skipped.
  refloom_add_latex_test(latex.real_exports ${REFLOOM_REAL_DATA_DIR} plain)
endif()

foreach(style IN LISTS refloom_latex_full_styles)
  refloom_add_latex_test(latex.full.golden.${style}
                         ${CMAKE_CURRENT_SOURCE_DIR}/full-cases/every-type/input.txt ${style} FULL)
  if(refloom_latex_exports)
    foreach(export_file IN LISTS refloom_latex_exports)
      get_filename_component(export_stem ${export_file} NAME_WE)
      refloom_add_latex_test(latex.full.real.${export_stem}.${style} ${export_file} ${style} FULL)
    endforeach()
  else()
    refloom_add_latex_test(latex.full.real_exports.${style} ${REFLOOM_REAL_DATA_DIR} ${style} FULL)
  endif()
endforeach()

# Entries in ASCII (refloom --ascii), default and complete, of each real
# export in the styles that abbreviate names and with biber: no error at
# all. An export whose entries --ascii leaves as they are is skipped, as the
# tests above typeset them already.
set(refloom_latex_ascii_styles plain plainnat abbrv IEEEtran apalike biblatex)
foreach(style IN LISTS refloom_latex_ascii_styles)
  foreach(export_file IN LISTS refloom_latex_exports)
    get_filename_component(export_stem ${export_file} NAME_WE)
    refloom_add_latex_test(latex.ascii.real.${export_stem}.${style} ${export_file} ${style} ASCII)
    refloom_add_latex_test(latex.ascii.full.real.${export_stem}.${style} ${export_file} ${style}
                           FULL ASCII)
  endforeach()
endforeach()

# What a reader sees of the complete entries of each real export, compared
# with its records (latex_full_reading_check.sh): title capitals, the case
# of journal and book names, AF's given names with AU's accents, initials
# with full stops, LaTeX's quotes, pages "3+", the printed DOIs.
if(refloom_latex_exports)
  foreach(export_file IN LISTS refloom_latex_exports)
    get_filename_component(export_stem ${export_file} NAME_WE)
    set(test_name latex.full.reading.${export_stem})
    add_test(NAME ${test_name}
             COMMAND bash ${refloom_latex_scripts}/latex_full_reading_check.sh
                     $<TARGET_FILE:refloom> ${export_file})
    refloom_latex_test_properties(${test_name} biblatex)
  endforeach()
else()
  add_test(NAME latex.full.reading.real_exports
           COMMAND bash ${refloom_latex_scripts}/latex_full_reading_check.sh
                   $<TARGET_FILE:refloom> ${REFLOOM_REAL_DATA_DIR})
  refloom_latex_test_properties(latex.full.reading.real_exports plain)
endif()

# A dozen real papers cited by key in plain, IEEEtran and biblatex's default
# style must print the title and journal or book name of
# tests/fixtures/full-reading/dozen.tsv; the pages are left as PNG files in
# dozen-png/ of the build folder, to be looked at.
foreach(style plain IEEEtran biblatex)
  add_test(NAME latex.full.dozen.${style}
           COMMAND bash ${refloom_latex_scripts}/latex_dozen_check.sh $<TARGET_FILE:refloom>
                   ${REFLOOM_REAL_DATA_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/full-reading/dozen.tsv
                   ${style} ${CMAKE_CURRENT_BINARY_DIR}/dozen-png)
  refloom_latex_test_properties(latex.full.dozen.${style} ${style})
endforeach()

add_test(NAME latex.append_all
         COMMAND bash ${refloom_latex_scripts}/append_check.sh
                 $<TARGET_FILE:refloom> ${REFLOOM_REAL_DATA_DIR})
set_tests_properties(latex.append_all PROPERTIES SKIP_RETURN_CODE 77 LABELS latex TIMEOUT 600)

# Complete entries appended never repeat a paper: each real export appended
# twice gives the file of once, and the exports appended in two orders give
# one entry for each accession number.
add_test(NAME latex.full.append_all
         COMMAND bash ${refloom_latex_scripts}/full_append_check.sh
                 $<TARGET_FILE:refloom> ${REFLOOM_REAL_DATA_DIR})
set_tests_properties(latex.full.append_all PROPERTIES SKIP_RETURN_CODE 77 LABELS latex TIMEOUT 600)

# Crafted exports (tests/fixtures/crafted): keys that TeX would read as
# commands reading, dumping or writing files, years with blanks, control
# bytes in titles, and names that begin with a byte written as a text
# command or with a letter outside ASCII, which alpha's labels cut. Each is converted by a default run and by --full and
# typeset with pdflatex and with lualatex, through bibtex and through
# biber; TeX must report no error and read or write no file of its own
# accord.
set(refloom_latex_crafted_styles plain alpha plainnat plain-lualatex biblatex biblatex-pdflatex)
file(GLOB refloom_latex_crafted CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/crafted/*.txt)
foreach(fixture IN LISTS refloom_latex_crafted)
  get_filename_component(fixture_stem ${fixture} NAME_WE)
  foreach(style IN LISTS refloom_latex_crafted_styles)
    set(test_name latex.crafted.${fixture_stem}.${style})
    add_test(NAME ${test_name}
             COMMAND bash ${refloom_latex_scripts}/latex_crafted_check.sh
                     $<TARGET_FILE:refloom> ${fixture} ${style})
    add_test(NAME ${test_name}.full
             COMMAND bash ${refloom_latex_scripts}/latex_crafted_check.sh --full
                     $<TARGET_FILE:refloom> ${fixture} ${style})
    refloom_latex_test_properties(${test_name} ${style})
    refloom_latex_test_properties(${test_name}.full ${style})
  endforeach()
endforeach()

# Crafted exports of what only complete entries hold (tests/fixtures/
# crafted-full): DOIs that TeX would read as commands reading or writing
# files, old serial-item DOIs ending "CO;2-#", and languages that would stop
# biblatex. Each is converted with --full and typeset in the styles listed
# with it, checked as the crafted exports above. Each item is
# "<fixture>|<styles>[|<option of latex_crafted_check.sh>]". plainnat-nourl
# is plainnat without the url package, which prints a doi as text: there a
# DOI holding % (as each encoded byte is written) stops the bibliography, as
# plainnat warns, so TeX errors are allowed, but no file may be read or
# written.
set(refloom_latex_crafted_full_cases
  "doi-payloads|plain alpha plainnat plain-lualatex alpha-lualatex plainnat-lualatex biblatex biblatex-pdflatex"
  "doi-payloads|plainnat-nourl plainnat-nourl-lualatex|--tex-errors-allowed"
  "doi-sici|plainnat plainnat-lualatex biblatex biblatex-pdflatex"
  "language|plain alpha plainnat biblatex biblatex-pdflatex"
)
foreach(case IN LISTS refloom_latex_crafted_full_cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 fixture_stem)
  list(GET parts 1 case_styles)
  separate_arguments(case_styles)
  set(case_options)
  list(LENGTH parts part_count)
  if(part_count GREATER 2)
    list(GET parts 2 case_options)
  endif()
  foreach(style IN LISTS case_styles)
    set(test_name latex.crafted.${fixture_stem}.${style}.full)
    add_test(NAME ${test_name}
             COMMAND bash ${refloom_latex_scripts}/latex_crafted_check.sh --full ${case_options}
                     $<TARGET_FILE:refloom>
                     ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/crafted-full/${fixture_stem}.txt ${style})
    refloom_latex_test_properties(${test_name} ${style})
  endforeach()
endforeach()

# The export with surnames outside ASCII (Åstrand, Ågren, Dahlström,
# Chávez-Caiza), cited by the ASCII keys worked out from the rule users are
# told; skipped when the export is missing.
foreach(style plain plainnat biblatex)
  add_test(NAME latex.ascii_keys.${style}
           COMMAND bash ${refloom_latex_scripts}/latex_keys_check.sh $<TARGET_FILE:refloom>
                   ${REFLOOM_REAL_DATA_DIR}/wos-clarivate-2025-nonascii-95.txt ${style})
  refloom_latex_test_properties(latex.ascii_keys.${style} ${style})
endforeach()

# The ATLAS papers of about 2,850 authors each, with --max-authors 10 in both
# runs: pdflatex with biblatex and biber prints them with "et al."; only
# the √ of their titles is an error of pdflatex's.
add_test(NAME latex.max_authors
         COMMAND bash ${refloom_latex_scripts}/latex_max_authors_check.sh $<TARGET_FILE:refloom>
                 ${REFLOOM_REAL_DATA_DIR}/wos-clarivate-2025-nonascii-95.txt 10
                 "Unicode character √ \\(U\\+221A\\)")
refloom_latex_test_properties(latex.max_authors biblatex-pdflatex)
