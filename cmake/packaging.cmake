# Debian package of refloom, made with `cpack -G DEB` from a configured and
# built tree. It holds what the install rules put under the prefix:
# bin/refloom and share/man/man1/refloom.1, below /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME refloom)
set(CPACK_PACKAGE_VENDOR "refloom maintainers")
set(CPACK_PACKAGE_CONTACT "refloom maintainers <maintainers@users.noreply.c-seed-b21cb1c6.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert ISI export files to BibTeX")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Ship a lean binary; the build tree keeps the debug information.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "texlive-binaries")
# The extended description; the control file's first Description line is
# the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "refloom reads a Web of Science plain-text export (the ISI export format,
records of two-letter tagged lines) and appends one BibTeX @article entry
for every journal article in it, with authors, title, journal, year,
keywords, abstract, pages, volume, issue and month. Citation keys are the
first author's surname and the year, with letters a, b, c, ... for records
that share a key.")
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
