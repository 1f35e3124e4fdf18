#include "video/palette_lookup.h"

#include "cpu/variant.h"
#include "video/palette_lookup_simd.h"

namespace video {
namespace {

// The lookup follows the one processor-variant choice that every pixel loop follows.
// A module built for WebAssembly SIMD is only loaded where the browser has it.
rows::ExpandRowLoop LoopOf(cpu::Variant variant) {
#if defined(__wasm_simd128__)
  (void)variant;
  return rows::ExpandRowWasmSimd;
#endif
  switch (variant) {
#if defined(__x86_64__)
    case cpu::Variant::Sse2: return rows::ExpandRowSse2;
    case cpu::Variant::Avx2: return rows::ExpandRowAvx2;
#endif
    default: return rows::ExpandRowPlain;
  }
}

}  // namespace

namespace rows {

// 32-bit rows start at multiples of 4 bytes, so the pixels can be written as words.
void ExpandRowPlain(const uint8_t* __restrict indices, int width, const uint32_t* __restrict lookup,
                    uint8_t* __restrict pixels) {
  auto* words = reinterpret_cast<uint32_t*>(pixels);
  for (int x = 0; x < width; ++x) words[x] = lookup[indices[x]];
}

}  // namespace rows

void BuildLookup(const PALETTEENTRY* palette, uint32_t lookup[256]) {
  for (int i = 0; i < 256; ++i) {
    uint32_t rgb = 0;
    if (palette) rgb = uint32_t{palette[i].peRed} << 16 | uint32_t{palette[i].peGreen} << 8 | palette[i].peBlue;
    lookup[i] = 0xFF000000u | rgb;
  }
}

void BuildRgbaLookup(const PALETTEENTRY* palette, uint32_t lookup[256]) {
  for (int i = 0; i < 256; ++i) {
    uint32_t bgr = 0;
    if (palette) bgr = uint32_t{palette[i].peBlue} << 16 | uint32_t{palette[i].peGreen} << 8 | palette[i].peRed;
    lookup[i] = 0xFF000000u | bgr;
  }
}

void ExpandIndices(const uint8_t* indices, int indices_pitch, int width, int height, const uint32_t lookup[256],
                   uint8_t* pixels, int pixels_pitch) {
  const rows::ExpandRowLoop row = LoopOf(cpu::ActiveVariant());
  for (int y = 0; y < height; ++y) {
    row(indices + static_cast<ptrdiff_t>(y) * indices_pitch, width, lookup,
        pixels + static_cast<ptrdiff_t>(y) * pixels_pitch);
  }
}

}  // namespace video
