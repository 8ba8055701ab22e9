# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# The web build: refloom compiled with Debian's emscripten (utf8proc from its
# source, as on Windows), the release zip made, and the page it holds tested
# in Debian's headless Chromium against the Linux build on the sample, every
# real export and a generated export of about 100 MB. The browser tests' one
# npm package, puppeteer-core, comes pinned by tests/web/package-lock.json
# and downloads no browser. Screenshots of the page are left in
# build-web/screenshots.
set -euo pipefail
start=$SECONDS
root=$PWD
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Debian's emscripten runs its tools with the system's node; they need
# Debian's node modules where that node comes from elsewhere.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# --- both builds ---------------------------------------------------------------------
utf8proc_source=$(bash tools/fetch-utf8proc-source.sh "$root/build-web/utf8proc")
# The Linux build to compare with, in a directory of its own: the Windows
# step builds beside this one.
cmake -S . -B build-web-linux && cmake --build build-web-linux --parallel --target refloom
emcmake cmake -S . -B build-web -DREFLOOM_WEB=ON -DREFLOOM_WERROR=ON \
  -DREFLOOM_UTF8PROC_SOURCE_DIR="$utf8proc_source"
cmake --build build-web --parallel
echo "the page's program: $(stat -c %s build-web/site/refloom.js) bytes of build-web/site/refloom.js"

# --- the release archive ---------------------------------------------------------------
(cd build-web && cpack -G ZIP)
zip="build-web/refloom-$(sed -n 's/^project(refloom VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-web.zip"
listing=$(unzip -Z1 "$zip")
for file in index.html refloom.css page.js worker.js refloom.js README.md LICENSE; do
  grep -qx "refloom-[0-9.]*-web/$file" <<<"$listing" || { echo "$zip lacks $file" >&2; exit 1; }
done
unzip -q "$zip" -d "$scratch/release"
site=$(echo "$scratch"/release/refloom-*-web)

# --- the page in the browser, as the archive holds it ---------------------------------
python3 bench/gen-export 20000 2026 "$scratch/export-100mb.txt"
real=$root/../shared/data/real
if ! compgen -G "$real/*.txt" >/dev/null; then
  echo "NOTE: no real exports in $real; the page is tested on the sample and generated exports"
fi
(cd tests/web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
rm -rf build-web/screenshots
(cd tests/web &&
  REFLOOM_SITE="$site" REFLOOM_NATIVE="$root/build-web-linux/refloom" \
  REFLOOM_SAMPLE="$root/sample/export.txt" REFLOOM_REAL_DATA="$real" \
  REFLOOM_BIG_EXPORT="$scratch/export-100mb.txt" REFLOOM_SCREENSHOTS="$root/build-web/screenshots" \
  node --test --test-reporter=spec browser_test.mjs)
for shot in before after after-phone; do
  test -s "build-web/screenshots/$shot.png" || { echo "no screenshot $shot.png" >&2; exit 1; }
done
echo "Web build, browser tests and zip took $((SECONDS - start)) s"
