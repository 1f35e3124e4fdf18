// The keyed row in 32-byte steps, AVX2, compiled for AVX2 function by function so the
// rest of the program still runs on any x86-64; CopyRowsKeyed calls it only when the
// processor has AVX2. As in the SSE2 loop, the last step may overlap the one before.
#if defined(__x86_64__)

#include <immintrin.h>

#include "ddraw/blitters_simd.h"

namespace ddraw::rows {
namespace {

__attribute__((target("avx2"))) inline void Blend32(uint8_t* target, const uint8_t* source, __m256i low, __m256i span) {
  const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
  const __m256i offset = _mm256_sub_epi8(p, low);
  const __m256i keyed = _mm256_cmpeq_epi8(_mm256_min_epu8(offset, span), offset);  // offset <= span
  const __m256i kept = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), _mm256_blendv_epi8(p, kept, keyed));
}

}  // namespace

__attribute__((target("avx2"))) void KeyedRowAvx2(uint8_t* target, const uint8_t* source, int width, uint8_t low,
                                                  uint8_t span) {
  if (width < 32) return KeyedRowSse2(target, source, width, low, span);
  const __m256i low32 = _mm256_set1_epi8(static_cast<char>(low));
  const __m256i span32 = _mm256_set1_epi8(static_cast<char>(span));
  int x = 0;
  for (; x + 32 <= width; x += 32) Blend32(target + x, source + x, low32, span32);
  if (x < width) Blend32(target + width - 32, source + width - 32, low32, span32);
}

}  // namespace ddraw::rows

#endif
