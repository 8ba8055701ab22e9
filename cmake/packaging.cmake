# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# What is installed beside the binary, and the Debian package of it all, made
# with `cpack -G DEB` from a configured and built tree. Under the prefix
# (/usr in the package):
#
#   share/man/man1/refloom.1.gz         the manual page, from man/refloom.1.in
#   share/doc/refloom/copyright         the licence, in Debian's copyright format
#   share/doc/refloom/changelog.gz      from cmake/deb/changelog.in
#
# Each takes the version and the maintainer from here and the copyright from
# LICENSE. On a new version, give the old changelog entry its literal version
# and put a new entry on top.

if(WIN32 OR EMSCRIPTEN)
  return()  # the Windows and web builds make zips instead (cmake/windows.cmake, web.cmake)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME refloom)
set(CPACK_PACKAGE_VENDOR "The refloom project")
set(CPACK_PACKAGE_CONTACT "The refloom project <maintainers@refloom.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert ISI export files to BibTeX")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Ship a lean binary; the build tree keeps the debug information.
set(CPACK_STRIP_FILES ON)

# --- documents ----------------------------------------------------------------
# Debian wants manual pages and changelogs compressed with `gzip -9n`: no
# name or time stamp, so the same text always gives the same bytes.
find_program(REFLOOM_GZIP gzip REQUIRED)
mark_as_advanced(REFLOOM_GZIP)
function(refloom_gzip file)
  execute_process(COMMAND ${REFLOOM_GZIP} -9n -c ${file} OUTPUT_FILE ${file}.gz
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed (${status})")
  endif()
endfunction()

configure_file(${PROJECT_SOURCE_DIR}/man/refloom.1.in ${PROJECT_BINARY_DIR}/refloom.1 @ONLY)
refloom_gzip(${PROJECT_BINARY_DIR}/refloom.1)

# The copyright file holds LICENSE's holder line and its terms, each line of
# the terms indented by a space and an empty line written " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE refloom_license_lines)
set(REFLOOM_COPYRIGHT_HOLDER "")
set(REFLOOM_LICENSE_BODY "")
foreach(line IN LISTS refloom_license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(REFLOOM_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
  elseif(REFLOOM_COPYRIGHT_HOLDER)
    if(line STREQUAL "")
      string(APPEND REFLOOM_LICENSE_BODY " .\n")
    else()
      string(APPEND REFLOOM_LICENSE_BODY " ${line}\n")
    endif()
  endif()
endforeach()
if(NOT REFLOOM_COPYRIGHT_HOLDER)
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER'")
endif()
# The terms begin after the empty line that follows the holder.
string(REGEX REPLACE "^ \\.\n" "" REFLOOM_LICENSE_BODY "${REFLOOM_LICENSE_BODY}")
string(REGEX REPLACE "\n$" "" REFLOOM_LICENSE_BODY "${REFLOOM_LICENSE_BODY}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/deb/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)

install(FILES ${PROJECT_BINARY_DIR}/refloom.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- the package ----------------------------------------------------------------
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "texlive-binaries")
# Control files 0644, as dpkg and lintian expect, whatever the umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What the program does, in one place: cmake/deb/features.txt, paragraphs
# apart by empty lines. They are the package's extended description (after
# the summary above) and the points of the changelog's latest entry.
file(READ ${PROJECT_SOURCE_DIR}/cmake/deb/features.txt refloom_features)
string(STRIP "${refloom_features}" refloom_features)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "refloom converts ISI export files to BibTeX.\n${refloom_features}")
# A semicolon in the text would split CMake's list: it stands aside meanwhile.
string(REPLACE ";" "<semicolon>" refloom_feature_list "${refloom_features}")
string(REPLACE "\n\n" ";" refloom_feature_list "${refloom_feature_list}")
set(REFLOOM_CHANGELOG_POINTS "")
foreach(feature IN LISTS refloom_feature_list)
  string(REPLACE "<semicolon>" ";" feature "${feature}")
  string(REPLACE "\n" "\n    " feature "${feature}")
  string(APPEND REFLOOM_CHANGELOG_POINTS "  * ${feature}\n")
endforeach()
string(REGEX REPLACE "\n$" "" REFLOOM_CHANGELOG_POINTS "${REFLOOM_CHANGELOG_POINTS}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/deb/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
refloom_gzip(${PROJECT_BINARY_DIR}/changelog)
# Dependencies (libc6, libstdc++6, ...) come from the binary itself when
# dpkg-shlibdeps (package dpkg-dev) is there to read them.
find_program(REFLOOM_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(REFLOOM_DPKG_SHLIBDEPS)
if(REFLOOM_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# `make package_source`: the tracked sources without build trees or outputs.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "\\\\.bib$")

include(CPack)
