# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# The web build: the same program compiled to WebAssembly with emscripten, and
# the page that runs it in the user's browser (web/). Configure with
#
#   emcmake cmake -S . -B build-web -DREFLOOM_WEB=ON \
#         -DREFLOOM_UTF8PROC_SOURCE_DIR=/path/to/utf8proc-2.8.0
#
# `cmake --build build-web` then leaves the static site in build-web/site/,
# and `cpack` in build-web makes refloom-VERSION-web.zip of it.

# (Every source is compiled with -fexceptions: see CMakeLists.txt.)
target_link_options(refloom PRIVATE
  # A factory, createRefloom(), that makes one fresh instance for each run,
  # whose main the worker calls with the command line's arguments.
  -sMODULARIZE=1 -sEXPORT_NAME=createRefloom -sINVOKE_RUN=0
  -sENVIRONMENT=web,worker
  -sEXPORTED_RUNTIME_METHODS=FS,callMain
  # The user's files are read where they lie, without a copy (WORKERFS).
  -lworkerfs.js -sFORCE_FILESYSTEM=1
  # Memory grows as a big export needs it, up to what WebAssembly allows.
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB
  # The module inside the script: one file to fetch, and none at all where a
  # browser opens the page from disk.
  -sSINGLE_FILE=1
  # No debug information in what the page loads; the objects keep theirs.
  -g0)
set_target_properties(refloom PROPERTIES SUFFIX .js)

# --- the site -------------------------------------------------------------------------
set(refloom_site ${PROJECT_BINARY_DIR}/site)
set(refloom_page_files index.html refloom.css page.js worker.js)
set(refloom_site_files)
foreach(file IN LISTS refloom_page_files)
  configure_file(${PROJECT_SOURCE_DIR}/web/${file} ${refloom_site}/${file} @ONLY)
  list(APPEND refloom_site_files ${refloom_site}/${file})
endforeach()
add_custom_command(TARGET refloom POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:refloom> ${refloom_site}/refloom.js
  COMMENT "refloom: the site in ${refloom_site}")

# --- the release archive ----------------------------------------------------------
# refloom-VERSION-web.zip: the site, README.md and LICENSE in one folder.
set(CMAKE_INSTALL_BINDIR . CACHE PATH "Where refloom.js goes in the archive" FORCE)
install(FILES ${refloom_site_files} ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME refloom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME refloom-${PROJECT_VERSION}-web)
include(CPack)
