// The palette lookup in steps of 16 indices, WebAssembly SIMD (a module built with
// -msimd128), as the SSE2 loop does it.
#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include "video/pixels/palette_lookup_simd.h"

namespace video::rows {
namespace {

// 4 colours looked up one by one into one 16-byte store: WebAssembly has no gather.
inline void Expand4(const uint8_t* indices, const uint32_t* lookup, uint8_t* pixels) {
  wasm_v128_store(pixels,
                  wasm_u32x4_make(lookup[indices[0]], lookup[indices[1]], lookup[indices[2]], lookup[indices[3]]));
}

inline void Expand16(const uint8_t* indices, const uint32_t* lookup, uint8_t* pixels) {
  const v128_t step = wasm_v128_load(indices);
  if (wasm_i8x16_all_true(wasm_i8x16_eq(step, wasm_i8x16_splat(static_cast<int8_t>(indices[0]))))) {
    const v128_t colour = wasm_u32x4_splat(lookup[indices[0]]);
    for (int k = 0; k < 4; ++k) wasm_v128_store(pixels + 16 * k, colour);
    return;
  }
  for (int k = 0; k < 4; ++k) Expand4(indices + 4 * k, lookup, pixels + 16 * k);
}

}  // namespace

void ExpandRowWasmSimd(const uint8_t* indices, int width, const uint32_t* lookup, uint8_t* pixels) {
  ExpandRowIn16s<Expand16>(indices, width, lookup, pixels);
}

}  // namespace video::rows

#endif
