// The row loop behind the picture scaler's blended rows, one per processor family:
// count pixels of out become first and second blended byte by byte, weight/256 of
// first (BlendPixels). Each variant gives exactly the plain loop's bytes.
#pragma once

#include <cstdint>

namespace video::rows {

using BlendRowsLoop = void (*)(const uint32_t* first, const uint32_t* second, int count, uint32_t weight,
                               uint32_t* out);

void BlendRowsPlain(const uint32_t* first, const uint32_t* second, int count, uint32_t weight, uint32_t* out);
#if defined(__x86_64__)
void BlendRowsSse2(const uint32_t* first, const uint32_t* second, int count, uint32_t weight, uint32_t* out);
#endif

}  // namespace video::rows
