// The palette lookup in steps of 32 indices, AVX2, compiled for AVX2 function by
// function; ExpandIndices calls it only when the processor has AVX2. A step of two
// indices (the edge between two rectangles, or the finest grid) is a blend of their
// two colours; only steps of three or more take their indices 8 at a time.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "video/pixels/palette_lookup_simd.h"

namespace video::rows {
namespace {

__attribute__((target("avx2"))) inline void Expand8(const uint8_t* indices, const uint32_t* lookup, uint8_t* pixels) {
  uint64_t i;
  std::memcpy(&i, indices, 8);
  const __m128i low =
      _mm_setr_epi32(static_cast<int>(lookup[i & 0xff]), static_cast<int>(lookup[(i >> 8) & 0xff]),
                     static_cast<int>(lookup[(i >> 16) & 0xff]), static_cast<int>(lookup[(i >> 24) & 0xff]));
  const __m128i high =
      _mm_setr_epi32(static_cast<int>(lookup[(i >> 32) & 0xff]), static_cast<int>(lookup[(i >> 40) & 0xff]),
                     static_cast<int>(lookup[(i >> 48) & 0xff]), static_cast<int>(lookup[i >> 56]));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), _mm256_set_m128i(high, low));
}

__attribute__((target("avx2"))) inline void Fill(uint32_t colour, int count, uint8_t* pixels) {
  const __m256i c = _mm256_set1_epi32(static_cast<int>(colour));
  for (int k = 0; k < count; k += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 4 * k), c);
}

// Eight pixels of one of two colours, chosen by the low 8 bytes of a byte mask.
__attribute__((target("avx2"))) inline void Choose8(__m128i is_first, __m256i first, __m256i second, uint8_t* pixels) {
  const __m256i pick = _mm256_cvtepi8_epi32(is_first);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), _mm256_blendv_epi8(second, first, pick));
}

__attribute__((target("avx2"))) inline void Expand32(const uint8_t* indices, const uint32_t* lookup, uint8_t* pixels) {
  const __m256i step = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(indices));
  const __m256i is_first = _mm256_cmpeq_epi8(step, _mm256_set1_epi8(static_cast<char>(indices[0])));
  const auto first_lanes = static_cast<uint32_t>(_mm256_movemask_epi8(is_first));
  if (first_lanes == 0xffffffffu) return Fill(lookup[indices[0]], 32, pixels);
  // An edge between two rectangles: two indices, each pixel one of them.
  const uint8_t other = indices[__builtin_ctz(~first_lanes)];
  const __m256i is_other = _mm256_cmpeq_epi8(step, _mm256_set1_epi8(static_cast<char>(other)));
  if (static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(is_first, is_other))) == 0xffffffffu) {
    const __m256i first = _mm256_set1_epi32(static_cast<int>(lookup[indices[0]]));
    const __m256i second = _mm256_set1_epi32(static_cast<int>(lookup[other]));
    const __m128i low = _mm256_castsi256_si128(is_first), high = _mm256_extracti128_si256(is_first, 1);
    Choose8(low, first, second, pixels);
    Choose8(_mm_srli_si128(low, 8), first, second, pixels + 32);
    Choose8(high, first, second, pixels + 64);
    Choose8(_mm_srli_si128(high, 8), first, second, pixels + 96);
    return;
  }
  for (int eighth = 0; eighth < 4; ++eighth) Expand8(indices + 8 * eighth, lookup, pixels + 32 * eighth);
}

}  // namespace

__attribute__((target("avx2"))) void ExpandRowAvx2(const uint8_t* indices, int width, const uint32_t* lookup,
                                                   uint8_t* pixels) {
  if (width < 32) return ExpandRowSse2(indices, width, lookup, pixels);
  int x = 0;
  for (; x + 32 <= width; x += 32) Expand32(indices + x, lookup, pixels + 4 * x);
  if (x < width) Expand32(indices + width - 32, lookup, pixels + 4 * (width - 32));
}

}  // namespace video::rows

#endif
