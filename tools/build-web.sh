#!/usr/bin/env bash
# Builds the web version into build-web/: index.html, the script and the module (one
# pair for WebAssembly SIMD, one plain), the icon, the web app manifest with its icons
# and the service worker that keeps the page offline, named by the release's version:
# a static folder that any web server can serve (tools/serve-web.sh does, here).
# Installs Debian's emscripten (and librsvg2-bin, for the icons) first when missing.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
need=()
command -v emcmake >/dev/null || need+=(emscripten)
command -v rsvg-convert >/dev/null || need+=(librsvg2-bin)
if ((${#need[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "quib: the web build needs: sudo apt-get install -y ${need[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
# Debian's emscripten finds its JavaScript tools among Debian's node modules.
export NODE_PATH=/usr/share/nodejs
out="$top/build-web"
# QUIB_WARNINGS_AS_ERRORS=ON (as CI builds) makes every warning an error: the
# compiler's by -Werror, the linker's and Asyncify's (wasm-opt's, which no flag makes
# errors) by the build's output, which must then have none.
werror=${QUIB_WARNINGS_AS_ERRORS:-OFF}
# The module for WebAssembly SIMD (quib.js, quib.wasm) and the plain one for browsers
# without it (quib-plain.js, quib-plain.wasm); the page loads one of them. Built for
# size: what the page weighs decides how soon it starts, and a frame costs little.
for simd in ON OFF; do
  objects="$top/build-web-objects-simd-$simd"
  emcmake cmake -S "$top" -B "$objects" -DCMAKE_BUILD_TYPE=MinSizeRel -DQUIB_WEB_SIMD=$simd \
    -DQUIB_WARNINGS_AS_ERRORS="$werror" >/dev/null
  cmake --build "$objects" -j"${QUIB_JOBS:-8}" 2>&1 | tee "$objects/build.log"
  if [[ $werror == ON ]] && grep -i 'warning' "$objects/build.log"; then
    echo "quib: the web build warns (above), and QUIB_WARNINGS_AS_ERRORS=ON" >&2
    exit 1
  fi
done
rm -rf "$out"
mkdir -p "$out"
cp "$top/web/index.html" "$top/build-web-objects-simd-ON/quib."{js,wasm} "$top/build-web-objects-simd-OFF/quib-plain."{js,wasm} "$out/"
cp "$top/res/icons/quib-32.png" "$out/quib.png"
# The home screen's icons, drawn from the desktop icon's picture: 180 for iOS, 192 and
# 512 for Android and the desktop browsers, on the page's black.
cp "$top/web/manifest.webmanifest" "$out/"
for size in 180 192 512; do
  rsvg-convert -w "$size" -h "$size" -b black "$top/res/icons/quib.svg" -o "$out/icon-$size.png"
done
# The release's version names the offline copy: a new release replaces it whole.
version=$(sed -n 's/^project(quib VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
sed "s/@VERSION@/$version/" "$top/web/service-worker.js" >"$out/service-worker.js"
echo "quib: the page is in build-web/; serve it with tools/serve-web.sh"
