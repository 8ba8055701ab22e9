# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# The output stays byte for byte what it was: every real export in
# REFLOOM_REAL_DATA_DIR (read in place), the bundled sample and the
# generated 100,000-record export are converted by default and with --full,
# and the digests of the entries, standard output, standard error and exit
# status must equal those in same-output/digests.txt, taken from the
# revision before the reader and the conversion were reshaped. Skipped when
# the folder of real exports (or python3, for the generated export) is
# missing. To renew the digests after a deliberate change of the output,
# run same_output_check.sh --print with the new binary (see the script).

set(refloom_same_output_check ${CMAKE_CURRENT_SOURCE_DIR}/scripts/same_output_check.sh)
set(refloom_same_output_digests ${CMAKE_CURRENT_SOURCE_DIR}/same-output/digests.txt)

function(refloom_add_same_output_test test_name export_name)
  add_test(NAME ${test_name}
           COMMAND bash ${refloom_same_output_check} $<TARGET_FILE:refloom>
                   ${refloom_same_output_digests} ${export_name} ${ARGN})
  set_tests_properties(${test_name} PROPERTIES SKIP_RETURN_CODE 77 LABELS same_output
                                               TIMEOUT 900)
endfunction()

refloom_add_same_output_test(same_output.sample export.txt ${PROJECT_SOURCE_DIR}/sample/export.txt)
refloom_add_same_output_test(same_output.generated_100000 generated-100000.txt
                             --generated 100000 2026 ${PROJECT_SOURCE_DIR}/bench/gen-export)

file(GLOB refloom_same_output_exports CONFIGURE_DEPENDS ${REFLOOM_REAL_DATA_DIR}/*.txt)
if(refloom_same_output_exports)
  foreach(export_file IN LISTS refloom_same_output_exports)
    get_filename_component(export_name ${export_file} NAME)
    get_filename_component(export_stem ${export_file} NAME_WE)
    refloom_add_same_output_test(same_output.real.${export_stem} ${export_name} ${export_file})
  endforeach()
else()
  # No real exports here: one test that says so by reporting itself skipped.
  refloom_add_same_output_test(same_output.real_exports real-exports ${REFLOOM_REAL_DATA_DIR})
endif()
