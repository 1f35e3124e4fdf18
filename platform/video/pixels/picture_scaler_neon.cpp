// The picture scaler's row loops in NEON (every 64-bit ARM has it), byte for byte the
// plain loops' results: blended rows four pixels a step, each byte widened to 16 bits,
// first * weight + second * (256 - weight) + 128, narrowed back by 8 (at most 65,408,
// so no sum overflows); rows at twice and four times in 16-byte stores; edges found
// sixteen neighbours at a time.
#if defined(__aarch64__)

#include <arm_neon.h>

#include "video/pixels/picture_scaler.h"
#include "video/pixels/picture_scaler_rows.h"

namespace video::rows {
namespace {

inline uint8x8_t Mix(uint8x8_t a, uint8x8_t b, uint16x8_t weight, uint16x8_t other) {
  const uint16x8_t sum = vmlaq_u16(vmulq_u16(vmovl_u8(a), weight), vmovl_u8(b), other);
  return vshrn_n_u16(vaddq_u16(sum, vdupq_n_u16(128)), 8);
}

}  // namespace

void BlendRowsNeon(const uint32_t* first, const uint32_t* second, int count, uint32_t weight, uint32_t* out) {
  const uint16x8_t w = vdupq_n_u16(static_cast<uint16_t>(weight));
  const uint16x8_t other = vdupq_n_u16(static_cast<uint16_t>(256 - weight));
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const uint8x16_t a = vreinterpretq_u8_u32(vld1q_u32(first + i));
    const uint8x16_t b = vreinterpretq_u8_u32(vld1q_u32(second + i));
    if (vminvq_u8(vceqq_u8(a, b)) == 0xff) {  // most of two rows is the same colours
      vst1q_u32(out + i, vreinterpretq_u32_u8(a));
      continue;
    }
    const uint8x16_t mixed =
        vcombine_u8(Mix(vget_low_u8(a), vget_low_u8(b), w, other), Mix(vget_high_u8(a), vget_high_u8(b), w, other));
    vst1q_u32(out + i, vreinterpretq_u32_u8(mixed));
  }
  for (; i < count; ++i) out[i] = BlendPixels(first[i], second[i], weight);
}

void ReplicateNeon(const uint32_t* in, int count, int multiple, uint32_t* out) {
  if (multiple != 2 && multiple != 4) return ReplicatePlain(in, count, multiple, out);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const uint32x4_t four = vld1q_u32(in + i);
    uint32_t* to = out + multiple * i;
    if (multiple == 2) {
      vst1q_u32(to, vzip1q_u32(four, four));
      vst1q_u32(to + 4, vzip2q_u32(four, four));
    } else {
      vst1q_u32(to, vdupq_laneq_u32(four, 0));
      vst1q_u32(to + 4, vdupq_laneq_u32(four, 1));
      vst1q_u32(to + 8, vdupq_laneq_u32(four, 2));
      vst1q_u32(to + 12, vdupq_laneq_u32(four, 3));
    }
  }
  ReplicatePlain(in + i, count - i, multiple, out + multiple * i);
}

void BlendEdgesNeon(const uint8_t* indices, int width, const int* edge_pixel, const uint32_t* edge_weight,
                    const uint32_t* lookup, uint32_t* out) {
  int x = 0;
  for (; x + 17 <= width; x += 16) {
    const uint8x16_t same = vceqq_u8(vld1q_u8(indices + x), vld1q_u8(indices + x + 1));
    // Four bits a neighbour, set where the two indices differ (NEON has no byte mask).
    uint64_t differ = ~vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(same), 4)), 0);
    while (differ != 0) {
      const int bit = __builtin_ctzll(differ);
      const int at = x + bit / 4;
      differ &= ~(uint64_t{0xF} << (bit & ~3));
      if (edge_pixel[at] >= 0) {
        out[edge_pixel[at]] = BlendPixels(lookup[indices[at]], lookup[indices[at + 1]], edge_weight[at]);
      }
    }
  }
  BlendEdgesPlain(indices + x, width - x, edge_pixel + x, edge_weight + x, lookup, out);
}

}  // namespace video::rows

#endif
