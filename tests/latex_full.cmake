# The real tools read the complete entries of `refloom --full`: each real
# export in REFLOOM_REAL_DATA_DIR (read in place) is converted into a scratch
# folder (as is the input of the golden case of complete entries) and
# typeset with pdflatex and bibtex in the styles plain, alpha,
# abbrv, unsrt and plainnat, with lualatex, biblatex and biber, and checked by
# `biber --tool --validate-datamodel`. Skipped when a tool or the folder is
# missing; tests/scripts/full_latex_check.sh tells what fails a check.

set(refloom_full_latex_check ${CMAKE_CURRENT_SOURCE_DIR}/scripts/full_latex_check.sh)
set(refloom_full_bibtex_styles plain alpha abbrv unsrt plainnat)

# Reports that the exports themselves cause, as "<export file>|<checks>|<item>":
# <checks> is "bibtex" (every BibTeX style) or "datamodel"; the check makes
# sure that each item is still caused by its record, so none can outlive its
# cause, and that no other report appears.
#  - missing:KEY:FIELD, the record lacks every tag the field is made from:
#    two book-series papers of the merged export have no publisher (PU),
#    which BibTeX's @incollection needs; chapters and series papers without
#    editors (BE), which biblatex's @incollection needs; three edited books
#    without authors (AU, CA, GP), which biblatex's @book needs.
#  - volume:KEY, the record's volume (VL) is not a whole number ("572-573",
#    "E96A"), which biblatex's data model wants for a volume; the volume is
#    written as the export gives it, so BibTeX and biblatex still print it.
set(refloom_full_latex_known_reports
  # The golden case of complete entries (tests/full-cases/every-type).
  "input.txt|datamodel|missing:jung2016:author"
  "wos-clarivate-2025-nonascii-95.txt|datamodel|volume:lyu2025"
  "wos-clarivate-books-500.txt|datamodel|missing:alvis2016a:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:alvis2016c:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:alvis2016d:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:alvis2016e:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:alvis2016f:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:barbaras2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:caterina2016:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:courtine2016:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:dastur2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:davidson2016a:author"
  "wos-clarivate-books-500.txt|datamodel|missing:dika2016a:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:falque2016:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:harding2016b:author"
  "wos-clarivate-books-500.txt|datamodel|missing:henry2016:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:ihde2016a:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:ihde2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:ihde2016c:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:inkpin2016b:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:inkpin2016c:editor"
  "wos-clarivate-books-500.txt|datamodel|missing:jung2016b:author"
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
  "wos-isi-export-format-merged-1766.txt|bibtex|missing:lewinsohn2005c:publisher"
  "wos-isi-export-format-merged-1766.txt|bibtex|missing:pennington2009:publisher"
  "wos-isi-export-format-merged-1766.txt|datamodel|missing:lewinsohn2005c:editor"
  "wos-isi-export-format-merged-1766.txt|datamodel|missing:pennington2009:editor"
  "wos-null-instead-of-header-475.txt|datamodel|missing:loffing2006:editor"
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

function(refloom_add_full_latex_test test_name export_file check)
  get_filename_component(export_name ${export_file} NAME)
  set(group ${check})
  if(check IN_LIST refloom_full_bibtex_styles)
    set(group bibtex)
  endif()
  set(known)
  foreach(item IN LISTS refloom_full_latex_known_reports)
    string(REPLACE "|" ";" parts "${item}")
    list(GET parts 0 item_file)
    list(GET parts 1 item_group)
    list(GET parts 2 item_report)
    if(item_file STREQUAL export_name AND item_group STREQUAL group)
      list(APPEND known ${item_report})
    endif()
  endforeach()
  add_test(NAME ${test_name}
           COMMAND bash ${refloom_full_latex_check} $<TARGET_FILE:refloom> ${export_file} ${check}
                   ${known})
  set_tests_properties(${test_name} PROPERTIES SKIP_RETURN_CODE 77 LABELS latex-full TIMEOUT 900)
endfunction()

file(GLOB refloom_full_real_exports CONFIGURE_DEPENDS ${REFLOOM_REAL_DATA_DIR}/*.txt)
foreach(check IN LISTS refloom_full_bibtex_styles ITEMS biblatex datamodel)
  refloom_add_full_latex_test(latex-full.${check}.every-type
                              ${CMAKE_CURRENT_SOURCE_DIR}/full-cases/every-type/input.txt ${check})
  if(refloom_full_real_exports)
    foreach(export_file IN LISTS refloom_full_real_exports)
      get_filename_component(export_stem ${export_file} NAME_WE)
      refloom_add_full_latex_test(latex-full.${check}.${export_stem} ${export_file} ${check})
    endforeach()
  else()
    # No real exports here: one test per check that says so by reporting itself skipped.
    refloom_add_full_latex_test(latex-full.${check}.real_exports ${REFLOOM_REAL_DATA_DIR} ${check})
  endif()
endforeach()
