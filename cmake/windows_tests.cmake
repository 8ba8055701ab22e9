# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# The unit tests of the Windows build, run under Wine through
# CMAKE_CROSSCOMPILING_EMULATOR (cmake/toolchain-mingw64.cmake), with
# GoogleTest compiled from the source Debian ships (package googletest).
#
# Left out, and why:
#   failures, interruptions, created_output, output_sink, command_line,
#   full_entries, repeated_papers, several_inputs, max_authors: start
#     refloom as a child with fork and exec, preload fault injection
#     (LD_PRELOAD), send POSIX signals or write to pipes and /dev/full.
#   input_kind, input_stream, newline_scan: open their files with POSIX
#     open() in text mode, which is not the reader's binary descriptor on
#     Windows.
#   The BibTeX, LaTeX and packaging checks (shell scripts around the Linux
#   build), the fuzzer and the sanitizers stay on the Linux build.
# What the left-out tests run end to end, .ci/steps/50-windows.sh compares
# with the Linux build instead (tests/scripts/windows_outputs_check.sh).

set(REFLOOM_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's source folder, built for Windows with the tests")
if(NOT EXISTS "${REFLOOM_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR
    "The Windows tests need GoogleTest's source, which was not found at "
    "${REFLOOM_GOOGLETEST_SOURCE_DIR}. On Debian install it with: apt-get install -y googletest")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${REFLOOM_GOOGLETEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

set(REFLOOM_REAL_DATA_DIR "${PROJECT_SOURCE_DIR}/../shared/data/real"
    CACHE PATH "Folder of real export files for end-to-end tests (skipped when missing)")
set(refloom_posix_only_tests
  command_line created_output failures full_entries input_kind input_stream interruptions
  max_authors newline_scan output_sink repeated_papers several_inputs)
file(GLOB unit_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cc)
foreach(name IN LISTS refloom_posix_only_tests)
  list(REMOVE_ITEM unit_tests ${CMAKE_CURRENT_SOURCE_DIR}/${name}_test.cc)
endforeach()
add_executable(refloom_tests ${unit_tests})
target_link_libraries(refloom_tests PRIVATE refloom_core gtest_main)
target_compile_options(refloom_tests PRIVATE -Wno-restrict)
target_compile_definitions(refloom_tests PRIVATE
  REFLOOM_CASES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/cases"
  REFLOOM_FULL_CASES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/full-cases"
  REFLOOM_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  REFLOOM_REAL_DATA_DIR="${REFLOOM_REAL_DATA_DIR}")
# Wine starts slowly the first time: listing the tests may take a while.
gtest_discover_tests(refloom_tests DISCOVERY_TIMEOUT 120)
