// The palette step: the lookups and the row loop chosen by processor variant.
#include "video/pixels/palette_lookup.h"

#include <cstring>

#include "cpu/variant.h"
#include "video/pixels/palette_lookup_simd.h"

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
#if defined(__aarch64__)
    case cpu::Variant::Neon: return rows::ExpandRowNeon;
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
  PaletteCache cache;
  std::memcpy(lookup, cache.Argb(palette, 0), sizeof(uint32_t) * 256);
}

void BuildRgbaLookup(const PALETTEENTRY* palette, uint32_t lookup[256]) {
  PaletteCache cache;
  std::memcpy(lookup, cache.Rgba(palette, 0), sizeof(uint32_t) * 256);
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
