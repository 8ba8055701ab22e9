#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Usage: utf8proc-source.sh FOLDER
# Unpacks into FOLDER (emptied first) Debian's source package of utf8proc,
# the very version the Linux build links, for builds that compile it in
# (Windows, the browser). It is fetched through a private apt setup, so the
# machine's own apt lists are not touched, and checked by apt against the
# archive's signed index. Prints the unpacked source folder.
set -euo pipefail
source_root=$1
version=$(dpkg-query -W -f='${source:Version}' libutf8proc-dev)
apt_dir=$(mktemp -d)
trap 'rm -rf "$apt_dir"' EXIT
rm -rf "$source_root"
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/partial" "$source_root"
for sources in /etc/apt/sources.list.d/*.sources; do
  sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/parts/$(basename "$sources")"
done
apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/parts"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache::Archives="$apt_dir/cache"
  -o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" update -qq >&2
(cd "$source_root" && apt-get "${apt_options[@]}" source -qq "utf8proc=$version" >/dev/null)
utf8proc_source=$(cd "$source_root"/utf8proc-*/ && pwd)
upstream=${version%-*}
grep -q "UTF8PROC_VERSION_MAJOR ${upstream%%.*}" "$utf8proc_source/utf8proc.h"
echo "$utf8proc_source"
