// The row loops behind the picture scaler, one per processor family; each variant
// gives exactly the plain loop's bytes.
//  - BlendRows: count pixels of out become first and second blended byte by byte,
//    weight/256 of first (BlendPixels);
//  - Replicate: count pixels of in become count * multiple pixels of out, each
//    repeated multiple times (a row at a whole multiple);
//  - BlendEdges: where source pixels x and x + 1 of a row of width indices differ
//    and edge_pixel[x] names the picture pixel between them (-1: none), that pixel
//    of out becomes their colours blended, edge_weight[x]/256 of x's.
#pragma once

#include <cstdint>

namespace video::rows {

using BlendRowsLoop = void (*)(const uint32_t* first, const uint32_t* second, int count, uint32_t weight,
                               uint32_t* out);

using ReplicateLoop = void (*)(const uint32_t* in, int count, int multiple, uint32_t* out);
using BlendEdgesLoop = void (*)(const uint8_t* indices, int width, const int* edge_pixel, const uint32_t* edge_weight,
                                const uint32_t* lookup, uint32_t* out);

void BlendRowsPlain(const uint32_t* first, const uint32_t* second, int count, uint32_t weight, uint32_t* out);
void ReplicatePlain(const uint32_t* in, int count, int multiple, uint32_t* out);
void BlendEdgesPlain(const uint8_t* indices, int width, const int* edge_pixel, const uint32_t* edge_weight,
                     const uint32_t* lookup, uint32_t* out);
#if defined(__x86_64__)
void BlendRowsSse2(const uint32_t* first, const uint32_t* second, int count, uint32_t weight, uint32_t* out);
// Twice and four times in 16-byte stores; other multiples as the plain loop.
void ReplicateSse2(const uint32_t* in, int count, int multiple, uint32_t* out);
// Sixteen neighbours compared at once: a row of few edges costs a compare per step.
void BlendEdgesSse2(const uint8_t* indices, int width, const int* edge_pixel, const uint32_t* edge_weight,
                    const uint32_t* lookup, uint32_t* out);
#endif
#if defined(__aarch64__)
// As the SSE2 loops, in NEON.
void BlendRowsNeon(const uint32_t* first, const uint32_t* second, int count, uint32_t weight, uint32_t* out);
void ReplicateNeon(const uint32_t* in, int count, int multiple, uint32_t* out);
void BlendEdgesNeon(const uint8_t* indices, int width, const int* edge_pixel, const uint32_t* edge_weight,
                    const uint32_t* lookup, uint32_t* out);
#endif

}  // namespace video::rows
