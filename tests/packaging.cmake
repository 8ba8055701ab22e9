# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# Installing and packaging: `cmake --install` into a scratch prefix, the .deb
# made by `cpack -G DEB` unpacked into a scratch root and put through
# lintian, and the manual page checked by mandoc, groff and man. Tools that
# are missing skip a check.

set(refloom_scripts ${CMAKE_CURRENT_SOURCE_DIR}/scripts)
set(refloom_package_args
  $<TARGET_FILE:refloom>
  ${PROJECT_SOURCE_DIR}/sample/export.txt
  ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_VERSION})

add_test(NAME packaging.install
         COMMAND bash ${refloom_scripts}/install_check.sh
                 ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR} ${refloom_package_args})
add_test(NAME packaging.deb
         COMMAND bash ${refloom_scripts}/deb_check.sh
                 ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR} ${refloom_package_args})
add_test(NAME packaging.lintian
         COMMAND bash ${refloom_scripts}/lintian_check.sh
                 ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR})
add_test(NAME packaging.man_page
         COMMAND bash ${refloom_scripts}/man_check.sh
                 ${PROJECT_BINARY_DIR}/refloom.1 ${PROJECT_VERSION})
set_tests_properties(packaging.install packaging.deb packaging.lintian packaging.man_page
                     PROPERTIES SKIP_RETURN_CODE 77 LABELS packaging TIMEOUT 300)
# cpack first brings the build tree up to date (its preinstall step); alone,
# it cannot race with tests that run the binaries.
set_tests_properties(packaging.deb packaging.lintian PROPERTIES RUN_SERIAL TRUE)
