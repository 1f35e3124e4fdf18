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

#if defined(__x86_64__)
void ExpandRowSse2(const uint8_t* indices, int width, const uint32_t* lookup, uint8_t* pixels);
// Only on a processor with AVX2.
void ExpandRowAvx2(const uint8_t* indices, int width, const uint32_t* lookup, uint8_t* pixels);
#endif

}  // namespace video::rows
