// The palette lookup in steps of 16 indices, NEON (every 64-bit ARM has it). NEON has
// no gather either, so a step of several indices takes its colours lane by lane.
#if defined(__aarch64__)

#include <arm_neon.h>

#include "video/pixels/palette_lookup_simd.h"

namespace video::rows {
namespace {

// The colours of 4 indices in one vector.
inline uint32x4_t Colours4(const uint8_t* indices, const uint32_t* lookup) {
  uint32x4_t colours = vdupq_n_u32(lookup[indices[0]]);
  colours = vsetq_lane_u32(lookup[indices[1]], colours, 1);
  colours = vsetq_lane_u32(lookup[indices[2]], colours, 2);
  colours = vsetq_lane_u32(lookup[indices[3]], colours, 3);
  return colours;
}

// Stored as bytes: the pixels may lie at any alignment.
inline void Store4(uint8_t* pixels, uint32x4_t colours) { vst1q_u8(pixels, vreinterpretq_u8_u32(colours)); }

inline void Expand16(const uint8_t* indices, const uint32_t* lookup, uint8_t* pixels) {
  const uint8x16_t step = vld1q_u8(indices);
  if (vminvq_u8(vceqq_u8(step, vdupq_n_u8(indices[0]))) == 0xff) {  // one index the whole step
    const uint32x4_t colour = vdupq_n_u32(lookup[indices[0]]);
    for (int k = 0; k < 4; ++k) Store4(pixels + 16 * k, colour);
    return;
  }
  for (int k = 0; k < 4; ++k) Store4(pixels + 16 * k, Colours4(indices + 4 * k, lookup));
}

}  // namespace

void ExpandRowNeon(const uint8_t* indices, int width, const uint32_t* lookup, uint8_t* pixels) {
  ExpandRowIn16s<Expand16>(indices, width, lookup, pixels);
}

}  // namespace video::rows

#endif
