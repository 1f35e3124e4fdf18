// Blended picture rows four pixels a step, SSE2 (every x86-64 has it): each byte
// widened to 16 bits, first * weight + second * (256 - weight) + 128, shifted back;
// four pixels the same in both rows are copied as they are.
#if defined(__x86_64__)

#include <emmintrin.h>

#include "video/pixels/picture_scaler.h"
#include "video/pixels/picture_scaler_rows.h"

namespace video::rows {

// Count needs no particular multiple: the last one to three pixels go through BlendPixels. Weight
// runs from 0 (all second) to 256 (all first). At weight 64, bytes 200 and 100 give 12800 + 19200
// + 128 = 32128, and shifted right by 8 that is 125.
void BlendRowsSse2(const uint32_t* first, const uint32_t* second, int count, uint32_t weight, uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i w = _mm_set1_epi16(static_cast<short>(weight));
  const __m128i other = _mm_set1_epi16(static_cast<short>(256 - weight));
  const __m128i half = _mm_set1_epi16(128);
  auto mix = [&](__m128i a, __m128i b) {
    // The largest sum, 255 * 256 + 128 = 65408, still fits 16 unsigned bits, so the low half of
    // each product is enough. The shift must be the logical one: an arithmetic shift would take
    // sums from 32768 up as negative.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, w), _mm_mullo_epi16(b, other)), half), 8);
  };
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + i));
    // Copying is exact, since equal bytes v blend to (256 * v + 128) >> 8 = v at any weight.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)) == 0xffff) {  // most of two rows is the same colours
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), a);
      continue;
    }
    const __m128i low = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i high = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
  }
  for (; i < count; ++i) out[i] = BlendPixels(first[i], second[i], weight);
}

void ReplicateSse2(const uint32_t* in, int count, int multiple, uint32_t* out) {
  // Only these two multiples fill whole 16-byte stores by plain doubling.
  if (multiple != 2 && multiple != 4) return ReplicatePlain(in, count, multiple, out);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    // From pixels a b c d, low is a a b b and high is c c d d: the finished row at twice, and half
    // way to four times.
    const __m128i low = _mm_unpacklo_epi32(four, four), high = _mm_unpackhi_epi32(four, four);
    auto* to = reinterpret_cast<__m128i*>(out + multiple * i);
    if (multiple == 2) {
      _mm_storeu_si128(to, low);
      _mm_storeu_si128(to + 1, high);
    } else {
      _mm_storeu_si128(to, _mm_unpacklo_epi64(low, low));
      _mm_storeu_si128(to + 1, _mm_unpackhi_epi64(low, low));
      _mm_storeu_si128(to + 2, _mm_unpacklo_epi64(high, high));
      _mm_storeu_si128(to + 3, _mm_unpackhi_epi64(high, high));
    }
  }
  // Up to three pixels are left; in moves on by i, but out by multiple * i.
  ReplicatePlain(in + i, count - i, multiple, out + multiple * i);
}

void BlendEdgesSse2(const uint8_t* indices, int width, const int* edge_pixel, const uint32_t* edge_weight,
                    const uint32_t* lookup, uint32_t* out) {
  int x = 0;
  // The load at x + 1 reads up to indices[x + 16], so 17 indices must remain, not 16. With width
  // 640 the last step starts at 608, and the plain loop takes over at 624.
  for (; x + 17 <= width; x += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + x));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + x + 1));
    // The compare sets a bit for equal neighbours; inverting marks the edges, and the mask drops
    // the upper bits that inverting also set.
    auto differ = static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(here, next)) & 0xffff);
    while (differ != 0) {
      const int at = x + __builtin_ctz(differ);
      // Clears the lowest set bit, so the edges are taken left to right.
      differ &= differ - 1;
      if (edge_pixel[at] >= 0) {
        out[edge_pixel[at]] = BlendPixels(lookup[indices[at]], lookup[indices[at + 1]], edge_weight[at]);
      }
    }
  }
  // The tables shift with x, but out doesn't: edge_pixel holds positions counted from the start of
  // the output row.
  BlendEdgesPlain(indices + x, width - x, edge_pixel + x, edge_weight + x, lookup, out);
}

}  // namespace video::rows

#endif
