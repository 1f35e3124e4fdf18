// The palette lookup in steps of 32 indices, AVX2, compiled for AVX2 function by
// function; ExpandIndices calls it only when the processor has AVX2. A step that is
// not one index throughout is taken as two halves, each of which may still be one.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "video/palette_lookup_simd.h"

namespace video::rows {
namespace {

// The first index is the word's lowest byte on x86, so its colour lands in the lowest lane and is
// stored first. The memcpy lets indices have any alignment. The last shift, by 56, leaves one byte
// and needs no mask.
__attribute__((target("avx2"))) inline void Expand8(const uint8_t* indices, const uint32_t* lookup,
                                                    uint8_t* pixels) {
  uint64_t i;
  std::memcpy(&i, indices, 8);
  const __m128i low = _mm_setr_epi32(static_cast<int>(lookup[i & 0xff]), static_cast<int>(lookup[(i >> 8) & 0xff]),
                                     static_cast<int>(lookup[(i >> 16) & 0xff]),
                                     static_cast<int>(lookup[(i >> 24) & 0xff]));
  const __m128i high = _mm_setr_epi32(static_cast<int>(lookup[(i >> 32) & 0xff]),
                                      static_cast<int>(lookup[(i >> 40) & 0xff]),
                                      static_cast<int>(lookup[(i >> 48) & 0xff]), static_cast<int>(lookup[i >> 56]));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), _mm256_set_m128i(high, low));
}

// count must be a multiple of 8, as each store writes 8 whole pixels: a count of 12 would write
// 16.
__attribute__((target("avx2"))) inline void Fill(uint32_t colour, int count, uint8_t* pixels) {
  const __m256i c = _mm256_set1_epi32(static_cast<int>(colour));
  for (int k = 0; k < count; k += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 4 * k), c);
}

__attribute__((target("avx2"))) inline void Expand32(const uint8_t* indices, const uint32_t* lookup,
                                                     uint8_t* pixels) {
  const __m256i step = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(indices));
  // One bit per index that equals the first, so all 32 bits set means the step is a single colour.
  const auto same = static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(step, _mm256_set1_epi8(static_cast<char>(indices[0])))));
  if (same == 0xffffffffu) return Fill(lookup[indices[0]], 32, pixels);
  // The second half starts 16 indices in, which is 64 bytes into the pixels at 4 bytes each.
  for (int half = 0; half < 2; ++half) {
    const uint8_t* in = indices + 16 * half;
    uint8_t* out = pixels + 64 * half;
    const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(h, _mm_set1_epi8(static_cast<char>(in[0])))) == 0xffff) {
      Fill(lookup[in[0]], 16, out);
    } else {
      Expand8(in, lookup, out);
      Expand8(in + 8, lookup, out + 32);
    }
  }
}

}  // namespace

__attribute__((target("avx2"))) void ExpandRowAvx2(const uint8_t* indices, int width, const uint32_t* lookup,
                                                   uint8_t* pixels) {
  // A shorter row has no full step, and the closing step's start, width - 32, would lie before the
  // row.
  if (width < 32) return ExpandRowSse2(indices, width, lookup, pixels);
  int x = 0;
  for (; x + 32 <= width; x += 32) Expand32(indices + x, lookup, pixels + 4 * x);
  // The rest is covered by a full step that ends exactly at the row's end, overlapping pixels
  // already written. With width 70 the loop stops at x = 64 and this step starts at 38: pixels 38
  // to 63 get the same colours again, and nothing past 69 is read or written.
  if (x < width) Expand32(indices + width - 32, lookup, pixels + 4 * (width - 32));
}

}  // namespace video::rows

#endif
