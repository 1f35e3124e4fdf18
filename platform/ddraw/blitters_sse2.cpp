// The keyed row in 16-byte steps, SSE2 (every x86-64 has it). Each step compares 16
// source pixels with the key range and blends them over the target: keyed lanes keep
// the target's byte. The last step of a row may start before the end of the previous
// one, so no row needs a pixel-by-pixel tail: blending a pixel a second time gives
// what the first blend gave, because the source row is not the target row.
#if defined(__x86_64__)

#include <emmintrin.h>

#include "ddraw/blitters_simd.h"

namespace ddraw::rows {
namespace {

inline void Blend16(uint8_t* target, const uint8_t* source, __m128i low, __m128i span) {
  const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
  const __m128i offset = _mm_sub_epi8(p, low);
  const __m128i keyed = _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset);  // offset <= span
  const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target));
  const __m128i blended = _mm_or_si128(_mm_and_si128(keyed, kept), _mm_andnot_si128(keyed, p));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target), blended);
}

}  // namespace

void KeyedRowSse2(uint8_t* target, const uint8_t* source, int width, uint8_t low, uint8_t span) {
  if (width < 16) return KeyedRowPlain(target, source, width, low, span);
  const __m128i low16 = _mm_set1_epi8(static_cast<char>(low));
  const __m128i span16 = _mm_set1_epi8(static_cast<char>(span));
  int x = 0;
  for (; x + 16 <= width; x += 16) Blend16(target + x, source + x, low16, span16);
  if (x < width) Blend16(target + width - 16, source + width - 16, low16, span16);
}

}  // namespace ddraw::rows

#endif
