#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Fetches utf8proc's Debian source package, of the very version of the
# installed libutf8proc-dev, into DIR, and prints the folder it unpacked to,
# for the -DREFLOOM_UTF8PROC_SOURCE_DIR of the Windows and web builds:
#
#   tools/fetch-utf8proc-source.sh DIR
#
# utf8proc has no MinGW or WebAssembly build in Debian, so those builds
# compile its source in. The archive is the machine's own (deb-src lines are made from
# /etc/apt/sources.list.d/*.sources), read through a private apt setup in
# DIR, so the machine's apt lists are not touched; apt checks the package
# against the archive's signed index. Needs dpkg-dev and libutf8proc-dev.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
mkdir -p "$1"
dir=$(cd "$1" && pwd)
version=$(dpkg-query -W -f='${source:Version}' libutf8proc-dev)
apt_dir="$dir/apt"
source_root="$dir/source"
rm -rf "$apt_dir" "$source_root"
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/partial" "$source_root"
for sources in /etc/apt/sources.list.d/*.sources; do
  sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/parts/$(basename "$sources")"
done
apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/parts"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache::Archives="$apt_dir/cache")
# As root apt would hand the download to its own user, who cannot write here.
[ "$(id -u)" -eq 0 ] && apt_options+=(-o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" update -qq
(cd "$source_root" && apt-get "${apt_options[@]}" source -qq "utf8proc=$version" >/dev/null)
utf8proc_source=$(echo "$source_root"/utf8proc-*/)
upstream=${version%-*}
grep -q "UTF8PROC_VERSION_MAJOR ${upstream%%.*}" "$utf8proc_source/utf8proc.h" ||
  { echo "$utf8proc_source is not utf8proc $upstream" >&2; exit 1; }
echo "${utf8proc_source%/}"
