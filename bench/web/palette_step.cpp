// One frame's palette step in the browser, for bench/web/measure.sh: the web output's
// lookup (platform/video/pixels/palette_lookup.cpp) over a frame the native demo captured,
// built once as plain WebAssembly and once for WebAssembly SIMD.
#include <cstdint>

#include "video/pixels/palette_lookup.h"
#include "video/pixels/palette_lookup_simd.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
uint8_t indices[kWidth * kHeight];
PALETTEENTRY palette[256];
alignas(16) uint8_t pixels[kWidth * kHeight * 4];
uint32_t lookup[256];

}  // namespace

extern "C" {

uint8_t* bench_indices() { return indices; }
PALETTEENTRY* bench_palette() { return palette; }
uint8_t* bench_pixels() { return pixels; }

// 1 when this module's loop is the WebAssembly SIMD one.
int bench_simd() {
#if defined(__wasm_simd128__)
  return 1;
#else
  return 0;
#endif
}

// The palette step of `frames` flips: the lookup built once, as the output keeps it
// while the palette stays, and every frame's indices through it.
void bench_lookup(int frames) {
  video::BuildRgbaLookup(palette, lookup);
  for (int f = 0; f < frames; ++f) {
    for (int y = 0; y < kHeight; ++y) {
#if defined(__wasm_simd128__)
      video::rows::ExpandRowWasmSimd(indices + y * kWidth, kWidth, lookup, pixels + y * kWidth * 4);
#else
      video::rows::ExpandRowPlain(indices + y * kWidth, kWidth, lookup, pixels + y * kWidth * 4);
#endif
    }
  }
}
}
