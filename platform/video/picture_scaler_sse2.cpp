// Blended picture rows four pixels a step, SSE2 (every x86-64 has it): each byte
// widened to 16 bits, first * weight + second * (256 - weight) + 128, shifted back.
#if defined(__x86_64__)

#include <emmintrin.h>

#include "video/picture_scaler.h"
#include "video/picture_scaler_rows.h"

namespace video::rows {

void BlendRowsSse2(const uint32_t* first, const uint32_t* second, int count, uint32_t weight, uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i w = _mm_set1_epi16(static_cast<short>(weight));
  const __m128i other = _mm_set1_epi16(static_cast<short>(256 - weight));
  const __m128i half = _mm_set1_epi16(128);
  auto mix = [&](__m128i a, __m128i b) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, w), _mm_mullo_epi16(b, other)), half), 8);
  };
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + i));
    const __m128i low = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i high = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
  }
  for (; i < count; ++i) out[i] = BlendPixels(first[i], second[i], weight);
}

}  // namespace video::rows

#endif
