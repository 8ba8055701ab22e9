# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# The Windows build (cmake/toolchain-mingw64.cmake): refloom.exe linked
# statically, so that it runs alone with no DLL beside it, and the release
# archive refloom-VERSION-win64.zip made by `cpack -G ZIP`.

# Every program of the build, tests included, takes the C and C++ runtimes
# inside itself; Wine then needs no MinGW DLLs either.
add_link_options(-static)
target_link_options(refloom PRIVATE -static)

# --- the release archive ----------------------------------------------------------
# refloom-VERSION-win64.zip: refloom.exe, README.md, LICENSE and the manual
# page as HTML, all at the top of one folder of that name.
set(CMAKE_INSTALL_BINDIR . CACHE PATH "Where refloom.exe goes in the archive" FORCE)
find_program(REFLOOM_MANDOC mandoc REQUIRED)
mark_as_advanced(REFLOOM_MANDOC)
configure_file(${PROJECT_SOURCE_DIR}/man/refloom.1.in ${PROJECT_BINARY_DIR}/refloom.1 @ONLY)
execute_process(COMMAND ${REFLOOM_MANDOC} -T html ${PROJECT_BINARY_DIR}/refloom.1
                OUTPUT_FILE ${PROJECT_BINARY_DIR}/refloom.html RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mandoc -T html refloom.1 failed (${status})")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_BINARY_DIR}/refloom.html
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME refloom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME refloom-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
