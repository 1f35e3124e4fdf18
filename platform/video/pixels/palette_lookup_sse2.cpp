// The palette lookup in steps of 16 indices, SSE2 (every x86-64 has it).
#if defined(__x86_64__)

#include <emmintrin.h>

#include <cstring>

#include "video/pixels/palette_lookup_simd.h"

namespace video::rows {
namespace {

// 8 indices in one load; their colours gathered by hand into two 16-byte stores.
inline void Expand8(const uint8_t* indices, const uint32_t* lookup, uint8_t* pixels) {
  uint64_t i;
  std::memcpy(&i, indices, 8);
  // On little-endian x86-64 the byte at shift 8 * n is indices[n], so colour(0) belongs to the
  // leftmost pixel.
  const auto colour = [&](int n) { return _mm_cvtsi32_si128(static_cast<int>(lookup[(i >> (8 * n)) & 0xff])); };
  // The 32-bit unpacks pair colours 0, 1 and 2, 3, and the 64-bit unpack joins the pairs, so the
  // lanes lie in pixel order.
  const __m128i low =
      _mm_unpacklo_epi64(_mm_unpacklo_epi32(colour(0), colour(1)), _mm_unpacklo_epi32(colour(2), colour(3)));
  const __m128i high =
      _mm_unpacklo_epi64(_mm_unpacklo_epi32(colour(4), colour(5)), _mm_unpacklo_epi32(colour(6), colour(7)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 16), high);
}

inline void Expand16(const uint8_t* indices, const uint32_t* lookup, uint8_t* pixels) {
  const __m128i step = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices));
  // The mask has one bit per index equal to the first, so 0xffff means all sixteen match and a
  // single lookup serves the step.
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(step, _mm_set1_epi8(static_cast<char>(indices[0])))) == 0xffff) {
    const __m128i colour = _mm_set1_epi32(static_cast<int>(lookup[indices[0]]));
    for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 16 * k), colour);
    return;
  }
  Expand8(indices, lookup, pixels);
  Expand8(indices + 8, lookup, pixels + 32);
}

}  // namespace

// A width of 20 runs Expand16 at 0 and again at 4, so pixels 4 to 15 are stored twice with the
// same colours.
void ExpandRowSse2(const uint8_t* indices, int width, const uint32_t* lookup, uint8_t* pixels) {
  ExpandRowIn16s<Expand16>(indices, width, lookup, pixels);
}

}  // namespace video::rows

#endif
