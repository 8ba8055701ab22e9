# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# utf8proc gives the Unicode decompositions and categories that turn the
# letters of a citation key into ASCII. Found here once as the imported
# target refloom::utf8proc, which every library of refloom's sources links.

find_path(REFLOOM_UTF8PROC_INCLUDE_DIR utf8proc.h)
find_library(REFLOOM_UTF8PROC_LIBRARY utf8proc)
mark_as_advanced(REFLOOM_UTF8PROC_INCLUDE_DIR REFLOOM_UTF8PROC_LIBRARY)
if(NOT REFLOOM_UTF8PROC_INCLUDE_DIR OR NOT REFLOOM_UTF8PROC_LIBRARY)
  message(FATAL_ERROR
    "refloom needs the utf8proc library and its header, which were not found. On Debian "
    "or Ubuntu install them with: apt-get install -y libutf8proc-dev (as root).")
endif()
add_library(refloom::utf8proc UNKNOWN IMPORTED)
set_target_properties(refloom::utf8proc PROPERTIES
  IMPORTED_LOCATION "${REFLOOM_UTF8PROC_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${REFLOOM_UTF8PROC_INCLUDE_DIR}")
message(STATUS "refloom: utf8proc: ${REFLOOM_UTF8PROC_LIBRARY}")
