#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# The manual page is clean under mandoc's and groff's checks, renders with
# `man -l` without a complaint, has the sections a manual page needs, and
# carries the project's version in its title line.
#
#   man_check.sh MAN_PAGE VERSION
set -uo pipefail
. "$(dirname "$0")/package_common.sh"

page=$1 version=$2
[ -f "$page" ] || die "no manual page at $page"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

grep -q "^\.TH REFLOOM 1 [0-9-]* \"refloom $version\" " "$page" ||
  die "the title line of $page does not name refloom $version: $(grep '^\.TH' "$page")"

checked=0
if [ "${REFLOOM_REQUIRE_TOOLS:-0}" = 1 ]; then
  need_tool mandoc
  need_tool groff
  need_tool man
fi
if command -v mandoc >/dev/null; then
  mandoc -Tlint -Wstyle "$page" >"$scratch/mandoc" 2>&1
  status=$?
  [ "$status" = 0 ] && [ ! -s "$scratch/mandoc" ] || die "mandoc -Tlint (status $status): $(cat "$scratch/mandoc")"
  checked=1
fi
if command -v groff >/dev/null; then
  groff -man -ww -z "$page" >"$scratch/groff" 2>&1
  status=$?
  [ "$status" = 0 ] && [ ! -s "$scratch/groff" ] || die "groff -man -ww -z (status $status): $(cat "$scratch/groff")"
  checked=1
fi
if command -v man >/dev/null; then
  MANPAGER=cat PAGER=cat MANWIDTH=80 man -l "$page" >"$scratch/rendered" 2>"$scratch/man.err"
  status=$?
  [ "$status" = 0 ] && [ ! -s "$scratch/man.err" ] || die "man -l (status $status): $(cat "$scratch/man.err")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES; do
    grep -qx "$section" "$scratch/rendered" || die "the rendered page has no $section section"
  done
  checked=1
fi
[ "$checked" = 1 ] || skip "none of mandoc, groff and man is installed"
echo "$page: clean under $(for t in mandoc groff man; do command -v $t >/dev/null && printf '%s ' $t; done)"
