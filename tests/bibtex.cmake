# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# The real BibTeX reads what refloom writes: the bundled sample and every
# real export in REFLOOM_REAL_DATA_DIR (read in place) are converted, each
# into a scratch folder, and `bibtex` with the plain style must read every
# entry without an error. Skipped when bibtex or the folder is missing.

set(refloom_bibtex_check ${CMAKE_CURRENT_SOURCE_DIR}/scripts/bibtex_check.sh)

# Entries that BibTeX cannot read because of what the export holds. Each
# item is "<export file>|<key>:<field>". The check still requires the entry
# to be written and its field to hold unbalanced braces, and it fails once
# the braces balance, so an item cannot outlive its cause. Field text is
# escaped, so no real export needs an item today.
set(refloom_bibtex_known_cases)

function(refloom_add_bibtex_test test_name export_file)
  get_filename_component(export_name ${export_file} NAME)
  refloom_items_for_export(known ${export_name} ${refloom_bibtex_known_cases})
  add_test(NAME ${test_name}
           COMMAND bash ${refloom_bibtex_check} $<TARGET_FILE:refloom> ${export_file} ${known})
  set_tests_properties(${test_name} PROPERTIES SKIP_RETURN_CODE 77 LABELS bibtex TIMEOUT 300)
endfunction()

refloom_add_bibtex_test(bibtex.sample ${PROJECT_SOURCE_DIR}/sample/export.txt)

file(GLOB refloom_real_exports CONFIGURE_DEPENDS ${REFLOOM_REAL_DATA_DIR}/*.txt)
if(refloom_real_exports)
  foreach(export_file IN LISTS refloom_real_exports)
    get_filename_component(export_stem ${export_file} NAME_WE)
    refloom_add_bibtex_test(bibtex.real.${export_stem} ${export_file})
  endforeach()
else()
  # No real exports here: one test that says so by reporting itself skipped.
  refloom_add_bibtex_test(bibtex.real_exports ${REFLOOM_REAL_DATA_DIR})
endif()

# An output file holding a key in a layout refloom never writes (after a
# byte-order mark, on the next line, inside a value, ...): the appended run
# moves off it, and BibTeX reports no repeated entry.
add_test(NAME bibtex.odd_outputs
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/odd_output_check.sh
                 $<TARGET_FILE:refloom> ${PROJECT_SOURCE_DIR}/sample/export.txt)
set_tests_properties(bibtex.odd_outputs PROPERTIES SKIP_RETURN_CODE 77 LABELS bibtex TIMEOUT 300)
