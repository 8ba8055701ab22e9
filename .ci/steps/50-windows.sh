# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# refloom.exe: cross-compiled with MinGW-w64, its unit tests run under Wine,
# its outputs on the sample and on every real export (default and --full)
# compared byte for byte with the Linux build's, and the release zip made.
# utf8proc has no MinGW build in Debian: its source package, of the very
# version the Linux build links, is fetched by tools/fetch-utf8proc-source.sh
# and compiled in.
set -euo pipefail
start=$SECONDS
scratch=$(mktemp -d)
export WINEDEBUG=-all WINEPREFIX="$scratch/wine"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$scratch"' EXIT

# --- utf8proc's source, the same version as the Linux build's library ----------
# Unpacked inside the Windows build tree, which compiles it on every rebuild.
utf8proc_source=$(bash tools/fetch-utf8proc-source.sh "$PWD/build-windows/utf8proc")

# A fresh Wine prefix is set up once, before any Windows program runs: set up
# by the first programs of a parallel test run, it failed one of them now
# and then ("failed to open rundll32.exe").
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
"$wine" wineboot --init >/dev/null 2>&1 || true
"$wineserver" -w

# --- both builds ---------------------------------------------------------------------
cmake -S . -B build -DBUILD_TESTING=ON && cmake --build build --parallel
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
  -DREFLOOM_UTF8PROC_SOURCE_DIR="$utf8proc_source" -DBUILD_TESTING=ON -DREFLOOM_WERROR=ON
cmake --build build-windows --parallel
# Linked statically: the program needs no DLL but the system's own.
if x86_64-w64-mingw32-objdump -p build-windows/refloom.exe | grep 'DLL Name' |
  grep -viE 'KERNEL32|msvcrt|SHELL32'; then
  echo "refloom.exe needs a DLL that Windows does not have" >&2
  exit 1
fi

# --- the tests under Wine ------------------------------------------------------------
ctest --test-dir build-windows --parallel "$(nproc)" --output-on-failure --no-tests=error

exports=("$PWD/sample/export.txt")
real=$PWD/../shared/data/real
if compgen -G "$real/*.txt" >/dev/null; then
  exports+=("$real"/*.txt)
else
  echo "NOTE: no real exports in $real; only the sample was compared"
fi
bash tests/scripts/windows_outputs_check.sh "$PWD/build/refloom" "$PWD/build-windows/refloom.exe" \
  "$(command -v wine64 || echo /usr/lib/wine/wine64)" "${exports[@]}"

# --- the release archive ---------------------------------------------------------------
(cd build-windows && cpack -G ZIP)
zip="build-windows/refloom-$(sed -n 's/^project(refloom VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-win64.zip"
listing=$(cmake -E tar tf "$zip")
for file in refloom.exe README.md LICENSE refloom.html; do
  grep -qx "refloom-[0-9.]*-win64/$file" <<<"$listing" || { echo "$zip lacks $file" >&2; exit 1; }
done
echo "Windows build, tests and comparison took $((SECONDS - start)) s"
