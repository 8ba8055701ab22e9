# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# Cross-compiles refloom.exe for 64-bit Windows on Linux with MinGW-w64
# (Debian: g++-mingw-w64-x86-64), e.g.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
#         -DREFLOOM_UTF8PROC_SOURCE_DIR=/path/to/utf8proc-2.8.0
#
# Tests and other programs built for Windows run under Wine (Debian: wine64),
# which CMake and CTest then put in front of each of them.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(refloom_mingw x86_64-w64-mingw32)
# The POSIX thread model: GCC 12's win32 one has no std::mutex, which
# GoogleTest needs. Linked statically, it adds no DLL.
set(CMAKE_C_COMPILER ${refloom_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${refloom_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${refloom_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${refloom_mingw})
# Programs come from the build machine; headers and libraries only from the
# MinGW tree, never from Linux's /usr/include or /usr/lib.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(REFLOOM_WINE NAMES wine64 wine HINTS /usr/lib/wine)
if(REFLOOM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${REFLOOM_WINE})
endif()
