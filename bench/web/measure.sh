#!/usr/bin/env bash
# Measures the web build (tools/build-web.sh) in headless chromium: what the page,
# its script and its module weigh as a server sends them (gzip and brotli), the time
# from load to the first frame, and what one flip's palette step costs in the page
# for each way of doing it (plain WebAssembly, WebAssembly SIMD, a WebGL shader).
# Needs tools/run-web-tests.sh to have run once (the browser, the driver, build/quib).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export NODE_PATH=/usr/share/nodejs
out="$top/build-web-bench"
mkdir -p "$out"
sources=("$top/bench/web/palette_step.cpp" "$top/platform/video/pixels/palette_lookup.cpp"
  "$top/platform/video/pixels/palette_lookup_wasm_simd.cpp" "$top/platform/cpu/"*.cpp)
common=(-std=c++20 -O3 -I"$top/platform" -I"$top/platform/include" -sMODULARIZE=1 -sENVIRONMENT=web
  -sFILESYSTEM=0 "-sEXPORTED_FUNCTIONS=[_bench_indices,_bench_palette,_bench_pixels,_bench_simd,_bench_lookup]")
em++ "${common[@]}" -sEXPORT_NAME=QuibPalettePlain "${sources[@]}" -o "$out/palette_plain.js"
em++ "${common[@]}" -msimd128 -sEXPORT_NAME=QuibPaletteSimd "${sources[@]}" -o "$out/palette_simd.js"
cp "$top/bench/web/palette.html" "$out/"
node "$top/bench/web/measure.mjs"
