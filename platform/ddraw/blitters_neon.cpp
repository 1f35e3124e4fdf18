// The keyed row in 16-byte steps, NEON (every 64-bit ARM has it). Each step compares
// 16 source pixels with the key range and selects, lane by lane, the target's byte
// where keyed and the source's elsewhere. As in the SSE2 loop, the last step may start
// inside the one before: the source row is not the target row, so a pixel blended
// twice comes out as it did the first time.
#if defined(__aarch64__)

#include <arm_neon.h>

#include "ddraw/blitters_simd.h"

namespace ddraw::rows {
namespace {

inline void Blend16(uint8_t* target, const uint8_t* source, uint8x16_t low, uint8x16_t span) {
  const uint8x16_t p = vld1q_u8(source);
  const uint8x16_t keyed = vcleq_u8(vsubq_u8(p, low), span);  // (p - low) mod 256 <= span
  vst1q_u8(target, vbslq_u8(keyed, vld1q_u8(target), p));
}

}  // namespace

void KeyedRowNeon(uint8_t* target, const uint8_t* source, int width, uint8_t low, uint8_t span) {
  if (width < 16) return KeyedRowPlain(target, source, width, low, span);
  const uint8x16_t low16 = vdupq_n_u8(low);
  const uint8x16_t span16 = vdupq_n_u8(span);
  int x = 0;
  for (; x + 16 <= width; x += 16) Blend16(target + x, source + x, low16, span16);
  if (x < width) Blend16(target + width - 16, source + width - 16, low16, span16);
}

}  // namespace ddraw::rows

#endif
