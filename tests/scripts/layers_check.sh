#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Holds src/ to its layers, bottom to top: a file may include headers of its
# own layer and of the layers below it only; only sys/ includes system
# headers (an <...> header ending in .h; text/ may include utf8proc's) or
# asks which system it is built for (_WIN32, __EMSCRIPTEN__).
#
#   layers_check.sh SRC_DIR
set -euo pipefail
src=$1
layers=(sys text isi bibtex convert out app)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

faults=0
fault() { echo "layers: $*" >&2; faults=$((faults + 1)); }

for folder in "$src"/*/; do
  layer=$(basename "$folder")
  [ -n "${rank[$layer]+set}" ] || fault "src/$layer is no layer (${layers[*]})"
done
while IFS= read -r file; do
  name=${file#"$src"/}
  layer=${name%%/*}
  [ -n "${rank[$layer]+set}" ] || continue
  while IFS=: read -r line included; do
    used=${included%%/*}
    if [ -z "${rank[$used]+set}" ]; then
      fault "$name:$line includes \"$included\", which is in no layer"
    elif [ "${rank[$used]}" -gt "${rank[$layer]}" ]; then
      fault "$name:$line includes \"$included\" of $used, a layer above $layer"
    fi
  done < <(grep -n '^#include "' "$file" | sed 's/^\([0-9]*\):#include "\([^"]*\)".*/\1:\2/')
  if [ "$layer" != sys ]; then
    while IFS=: read -r line header; do
      [ "$layer" = text ] && [ "$header" = utf8proc.h ] && continue
      fault "$name:$line includes the system header <$header>; system calls belong in sys/"
    done < <(grep -n '^#include <[^>]*\.h>' "$file" | sed 's/^\([0-9]*\):#include <\([^>]*\)>.*/\1:\2/')
    while IFS=: read -r line _; do
      fault "$name:$line asks which system it is built for; that belongs in sys/"
    done < <(grep -nE '_WIN32|__EMSCRIPTEN__|__linux__|__APPLE__' "$file")
  fi
done < <(find "$src" -name '*.h' -o -name '*.cc' -o -name '*.in' | sort)

if [ "$faults" -gt 0 ]; then
  echo "layers: $faults fault(s); the order is ${layers[*]}, bottom to top" >&2
  exit 1
fi
echo "layers: every include of src/ keeps to the order ${layers[*]}"
