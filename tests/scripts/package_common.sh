# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
#
# Shared by the packaging checks: makes the .deb, checks what an install or
# the package holds, and compares a packaged refloom with the one in the
# build tree.

export LC_ALL=C
. "$(dirname "${BASH_SOURCE[0]}")/check_common.sh"

# build_deb CPACK BUILD_DIR OUT: runs `cpack -G DEB` with the package and
# CPack's staging tree in OUT rather than the build tree, and sets `deb` to
# the one package made.
build_deb() {
  local cpack=$1 build_dir=$2 out=$3
  "$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 ||
    die "cpack failed: $(cat "$out.log")"
  local debs=("$out"/*.deb)
  [ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ] || die "cpack made no single .deb: ${debs[*]}"
  deb=${debs[0]}
}

# installed_files PREFIX: the files an install puts under PREFIX, sorted and
# each followed by a space, as `find PREFIX -type f | sort` lists them.
installed_files() {
  local file
  for file in bin/refloom share/doc/refloom/changelog.gz share/doc/refloom/copyright \
    share/man/man1/refloom.1.gz; do
    printf '%s ' "$1/$file"
  done
}

# check_gzip_9n FILE: FILE is gzip data made with `gzip -9n`, as Debian
# requires of manual pages and changelogs: no file name or time stamp in the
# header (so that builds are reproducible), best compression.
check_gzip_9n() {
  local header
  header=$(od -An -tu1 -N10 "$1" | tr -s ' ' | sed 's/^ //; s/ $//')
  # ID1 ID2 CM FLG MTIME(4) XFL OS: FLG 0 (no name), MTIME 0, XFL 2 (-9).
  case $header in
    "31 139 8 0 0 0 0 0 2 "*) ;;
    *) die "$1 is not compressed with gzip -9n (header: $header)" ;;
  esac
  gzip -t "$1" 2>/dev/null || die "$1 is not valid gzip data"
}

# check_copyright FILE LICENSE SCRATCH: FILE is in Debian's machine-readable
# copyright format and gives LICENSE's holder and, word for word, its terms.
check_copyright() {
  local file=$1 license=$2 scratch=$3
  [ "$(head -n 1 "$file")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    die "$file does not start with the Format line of Debian's copyright format"
  grep -qx 'Files: \*' "$file" || die "$file has no 'Files: *' paragraph"
  local holder
  holder=$(sed -n 's/^Copyright (c) //p' "$license")
  [ -n "$holder" ] || die "$license names no copyright holder"
  grep -qxF "Copyright: $holder" "$file" || die "$file does not give the holder '$holder'"
  # The terms: LICENSE after its holder line and the empty line after it;
  # in FILE, the lines after "License:", a space taken off, " ." for empty.
  sed '1,/^Copyright (c) /d' "$license" | sed '1{/^$/d}' >"$scratch/terms.license"
  sed '1,/^License: /d' "$file" | sed 's/^ //; s/^\.$//' >"$scratch/terms.copyright"
  cmp -s "$scratch/terms.license" "$scratch/terms.copyright" ||
    die "the terms in $file differ from $license: $(diff "$scratch/terms.license" "$scratch/terms.copyright" | head -5)"
}

# check_documents SHARE BUILD_DIR LICENSE VERSION SCRATCH: the manual page,
# copyright file and changelog under SHARE (an installed share/ folder) are
# those of the build tree, compressed as Debian requires, and the
# changelog's latest entry is for VERSION.
check_documents() {
  local share=$1 build_dir=$2 license=$3 version=$4 scratch=$5
  local page=$share/man/man1/refloom.1.gz changelog=$share/doc/refloom/changelog.gz
  check_gzip_9n "$page"
  gzip -dc "$page" | cmp -s - "$build_dir/refloom.1" ||
    die "the installed manual page differs from $build_dir/refloom.1"
  check_copyright "$share/doc/refloom/copyright" "$license" "$scratch"
  check_gzip_9n "$changelog"
  gzip -dc "$changelog" >"$scratch/changelog"
  case $(head -n 1 "$scratch/changelog") in
    "refloom ($version) "*) ;;
    *) die "the changelog's latest entry is not for $version: $(head -n 1 "$scratch/changelog")" ;;
  esac
  if command -v dpkg-parsechangelog >/dev/null; then
    local parsed
    parsed=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>&1) ||
      die "dpkg-parsechangelog cannot read the changelog: $parsed"
    [ "$parsed" = "$version" ] || die "dpkg-parsechangelog reads version '$parsed', not $version"
  fi
}

# compare_runs PACKAGED BUILT SAMPLE SCRATCH: runs both binaries on a copy of
# SAMPLE, each in a folder of its own so that the default output name
# (<inputfile>.bib) is used, and requires the same status, standard output
# and output file. The build tree's binary must itself write entries, so an
# empty run on both sides cannot pass.
compare_runs() {
  local packaged=$1 built=$2 sample=$3 scratch=$4 side
  for side in packaged built; do
    mkdir -p "$scratch/$side"
    cp "$sample" "$scratch/$side/export.txt"
  done
  (cd "$scratch/packaged" && "$packaged" export.txt >stdout 2>stderr; echo $? >status)
  (cd "$scratch/built" && "$built" export.txt >stdout 2>stderr; echo $? >status)
  [ "$(cat "$scratch/built/status")" = 0 ] || die "the build tree's refloom fails on the sample"
  grep -q '^@article { ' "$scratch/built/export.txt.bib" || die "the sample gives no entry"
  local file
  for file in status stdout stderr export.txt.bib; do
    [ -e "$scratch/packaged/$file" ] || die "the packaged refloom wrote no $file"
    cmp -s "$scratch/packaged/$file" "$scratch/built/$file" ||
      die "the packaged refloom's $file differs from the build tree's: $(diff "$scratch/packaged/$file" "$scratch/built/$file" | head -10)"
  done
}

# check_version BINARY VERSION: `--version` prints "refloom VERSION".
check_version() {
  local printed
  printed=$("$1" --version) || die "$1 --version failed"
  [ "$printed" = "refloom $2" ] || die "$1 --version printed '$printed', not 'refloom $2'"
}
