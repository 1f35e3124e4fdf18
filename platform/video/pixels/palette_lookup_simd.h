// The row loops behind ExpandIndices, one per processor family: width indices from
// indices become width 32-bit pixels at pixels, through lookup. Each writes exactly
// the row's 4 * width bytes, at any alignment.
//
// The pictures shown are mostly rectangles of one colour, so the vector loops first
// ask whether a whole step of indices is one index and then store that colour
// straight away, at the speed of a fill; other steps take 8 indices in one load and
// their 8 colours in two 16-byte stores (a processor's gathers are slower than this).
// The AVX2 loop also blends steps of just two indices from their two colours.
#pragma once

#include <cstdint>

namespace video::rows {

using ExpandRowLoop = void (*)(const uint8_t* indices, int width, const uint32_t* lookup, uint8_t* pixels);

void ExpandRowPlain(const uint8_t* indices, int width, const uint32_t* lookup, uint8_t* pixels);

// A row in steps of 16 indices, each expanded by Step. The last step may start inside
// the one before, so no row needs a pixel-by-pixel tail: it writes the same colours
// again. Rows narrower than a step take the plain loop.
template <void (*Step)(const uint8_t* indices, const uint32_t* lookup, uint8_t* pixels)>
inline void ExpandRowIn16s(const uint8_t* indices, int width, const uint32_t* lookup, uint8_t* pixels) {
  if (width < 16) return ExpandRowPlain(indices, width, lookup, pixels);
  int x = 0;
  for (; x + 16 <= width; x += 16) Step(indices + x, lookup, pixels + 4 * x);
  if (x < width) Step(indices + width - 16, lookup, pixels + 4 * (width - 16));
}

#if defined(__x86_64__)
void ExpandRowSse2(const uint8_t* indices, int width, const uint32_t* lookup, uint8_t* pixels);
// Only on a processor with AVX2.
void ExpandRowAvx2(const uint8_t* indices, int width, const uint32_t* lookup, uint8_t* pixels);
#endif

#if defined(__aarch64__)
void ExpandRowNeon(const uint8_t* indices, int width, const uint32_t* lookup, uint8_t* pixels);
#endif

#if defined(__wasm_simd128__)
// Only in a module built for WebAssembly SIMD.
void ExpandRowWasmSimd(const uint8_t* indices, int width, const uint32_t* lookup, uint8_t* pixels);
#endif

}  // namespace video::rows
