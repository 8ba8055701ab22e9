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
