#!/usr/bin/env bash
# Builds the web version into build-web/: index.html, quib.js, quib.wasm and the icon,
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
objects="$top/build-web-objects"
out="$top/build-web"
emcmake cmake -S "$top" -B "$objects" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$objects" -j"${QUIB_JOBS:-8}"
rm -rf "$out"
mkdir -p "$out"
cp "$top/web/index.html" "$objects/quib.js" "$objects/quib.wasm" "$out/"
cp "$top/res/icons/quib-32.png" "$out/quib.png"
echo "quib: the page is in build-web/; serve it with tools/serve-web.sh"
