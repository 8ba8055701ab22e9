# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# refloom keeps to POSIX interfaces. A few Linux-only hints make it faster
# where they exist; each is looked for here and, when found (and
# REFLOOM_LINUX_EXTRAS is ON), announced to refloom_sys as
# REFLOOM_HAVE_<NAME>. Without them the code takes its plain path.
#
#   MADV_HUGEPAGE        record blocks ask for transparent huge pages

include(CheckCXXSymbolExists)
set(refloom_linux_extras MADV_HUGEPAGE)
set(refloom_extras_used "")
if(REFLOOM_LINUX_EXTRAS)
  foreach(extra IN LISTS refloom_linux_extras)
    check_cxx_symbol_exists(${extra} sys/mman.h REFLOOM_HAVE_${extra})
    if(REFLOOM_HAVE_${extra})
      target_compile_definitions(refloom_sys PRIVATE REFLOOM_HAVE_${extra}=1)
      list(APPEND refloom_extras_used ${extra})
    endif()
  endforeach()
endif()
if(refloom_extras_used)
  list(JOIN refloom_extras_used ", " refloom_extras_used)
else()
  set(refloom_extras_used "none")
endif()
message(STATUS "refloom: Linux extras used: ${refloom_extras_used}")
