#!/usr/bin/env bash
# Builds the web version into build-web/: index.html, the script and the module (one
# pair for WebAssembly SIMD, one plain) and the icon,
# a static folder that any web server can serve (tools/serve-web.sh does, here).
# Installs Debian's emscripten first when it is missing.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if ! command -v emcmake >/dev/null; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "quib: the web build needs emscripten; install it with: sudo apt-get install -y emscripten" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends emscripten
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
echo "quib: the page is in build-web/; serve it with tools/serve-web.sh"
