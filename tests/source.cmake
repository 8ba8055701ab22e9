# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# Checks of the source tree itself: the layers of src/ (no include of a
# higher layer, system headers in sys/ only).

add_test(NAME source.layers
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/layers_check.sh ${PROJECT_SOURCE_DIR}/src)
set_tests_properties(source.layers PROPERTIES LABELS source TIMEOUT 60)

# The C++ sources as clang-format writes them (the checked-in .clang-format).
add_test(NAME source.format
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/format_check.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(source.format PROPERTIES LABELS source SKIP_RETURN_CODE 77 TIMEOUT 120)
