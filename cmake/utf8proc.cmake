# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# utf8proc gives the Unicode decompositions and categories that turn the
# letters of a citation key into ASCII. Found here once as the imported
# target refloom::utf8proc, which every library of refloom's sources links.
#
# A cross build (Windows, the browser) has no such library to find: it
# compiles utf8proc from the source folder REFLOOM_UTF8PROC_SOURCE_DIR
# instead, which tools/fetch-utf8proc-source.sh unpacks from Debian's source
# package of the very version the Linux build links, so all fold keys from
# the same tables.

set(REFLOOM_UTF8PROC_SOURCE_DIR "" CACHE PATH
    "utf8proc's source folder, compiled into refloom instead of finding the library")
if(REFLOOM_UTF8PROC_SOURCE_DIR)
  if(NOT EXISTS "${REFLOOM_UTF8PROC_SOURCE_DIR}/utf8proc.c")
    message(FATAL_ERROR "REFLOOM_UTF8PROC_SOURCE_DIR has no utf8proc.c: ${REFLOOM_UTF8PROC_SOURCE_DIR}")
  endif()
  enable_language(C)
  # utf8proc.c includes its tables, utf8proc_data.c, itself.
  add_library(refloom_utf8proc STATIC "${REFLOOM_UTF8PROC_SOURCE_DIR}/utf8proc.c")
  target_include_directories(refloom_utf8proc SYSTEM PUBLIC "${REFLOOM_UTF8PROC_SOURCE_DIR}")
  target_compile_definitions(refloom_utf8proc PUBLIC UTF8PROC_STATIC)
  # Third-party code: built as its makers build it, warnings not ours.
  target_compile_options(refloom_utf8proc PRIVATE -w)
  add_library(refloom::utf8proc ALIAS refloom_utf8proc)
  message(STATUS "refloom: utf8proc compiled from ${REFLOOM_UTF8PROC_SOURCE_DIR}")
  return()
endif()

if(EMSCRIPTEN)
  message(FATAL_ERROR
    "The web build compiles utf8proc from its source: configure with "
    "-DREFLOOM_UTF8PROC_SOURCE_DIR=/path/to/utf8proc-2.8.0, which "
    "tools/fetch-utf8proc-source.sh FOLDER unpacks from Debian's source package.")
endif()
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
