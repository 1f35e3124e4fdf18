// The fast loops: whole rows by memset and memmove, and keyed rows by the loop of the
// processor's variant (blitters_simd.h). Rows are walked bottom-up when the target lies
// after the source in memory and top-down otherwise, so no row is overwritten before
// it has been read; memmove takes care of overlap within a row.
#include <algorithm>
#include <cstring>

#include "cpu/variant.h"
#include "ddraw/blitters.h"
#include "ddraw/blitters_simd.h"

namespace ddraw {
namespace {

bool TargetAfterSource(const uint8_t* target, const uint8_t* source) {
  return reinterpret_cast<uintptr_t>(target) > reinterpret_cast<uintptr_t>(source);
}

bool RowsOverlap(const uint8_t* a, const uint8_t* b, int width) {
  const uintptr_t pa = reinterpret_cast<uintptr_t>(a), pb = reinterpret_cast<uintptr_t>(b);
  const uintptr_t w = static_cast<uintptr_t>(width);
  return pa < pb + w && pb < pa + w;
}

rows::KeyedRowLoop LoopOf(cpu::Variant variant) {
  switch (variant) {
#if defined(__x86_64__)
    case cpu::Variant::Sse2: return rows::KeyedRowSse2;
    case cpu::Variant::Avx2: return rows::KeyedRowAvx2;
#endif
#if defined(__aarch64__)
    case cpu::Variant::Neon: return rows::KeyedRowNeon;
#endif
    default: return rows::KeyedRowPlain;
  }
}

}  // namespace

namespace rows {

// One subtraction and one unsigned compare per pixel, both on bytes, with no branch.
void KeyedRowPlain(uint8_t* __restrict target, const uint8_t* __restrict source, int width, uint8_t low, uint8_t span) {
  for (int x = 0; x < width; ++x) {
    const uint8_t p = source[x];
    target[x] = static_cast<uint8_t>(p - low) <= span ? target[x] : p;
  }
}

}  // namespace rows

void FillRows(uint8_t* target, ptrdiff_t pitch, int width, int height, uint8_t colour) {
  if (width <= 0 || height <= 0) return;
  if (pitch == width) {
    std::memset(target, colour, static_cast<size_t>(width) * static_cast<size_t>(height));
    return;
  }
  for (int y = 0; y < height; ++y) std::memset(target + y * pitch, colour, static_cast<size_t>(width));
}

void CopyRows(uint8_t* target, ptrdiff_t target_pitch, const uint8_t* source, ptrdiff_t source_pitch, int width,
              int height) {
  if (width <= 0 || height <= 0 || target == source) return;
  const size_t row = static_cast<size_t>(width);
  if (target_pitch == width && source_pitch == width) {
    std::memmove(target, source, row * static_cast<size_t>(height));  // both blocks are contiguous
    return;
  }
  if (TargetAfterSource(target, source)) {
    for (int y = height - 1; y >= 0; --y) std::memmove(target + y * target_pitch, source + y * source_pitch, row);
  } else {
    for (int y = 0; y < height; ++y) std::memmove(target + y * target_pitch, source + y * source_pitch, row);
  }
}

void CopyRowsKeyed(uint8_t* target, ptrdiff_t target_pitch, const uint8_t* source, ptrdiff_t source_pitch, int width,
                   int height, uint32_t key_low, uint32_t key_high, uint8_t* scratch) {
  if (width <= 0 || height <= 0) return;
  // Only byte values can match; a range that holds none is a plain copy.
  key_high = std::min<uint32_t>(key_high, 255);
  if (key_low > key_high) return CopyRows(target, target_pitch, source, source_pitch, width, height);
  if (key_low == 0 && key_high == 255) return;  // every pixel keyed
  const auto low = static_cast<uint8_t>(key_low);
  const auto span = static_cast<uint8_t>(key_high - key_low);

  const rows::KeyedRowLoop keyed_row = LoopOf(cpu::ActiveVariant());
  const bool bottom_up = TargetAfterSource(target, source);
  for (int i = 0; i < height; ++i) {
    const int y = bottom_up ? height - 1 - i : i;
    uint8_t* t = target + y * target_pitch;
    const uint8_t* s = source + y * source_pitch;
    if (RowsOverlap(t, s, width)) {
      std::memcpy(scratch, s, static_cast<size_t>(width));
      s = scratch;
    }
    keyed_row(t, s, width, low, span);
  }
}

}  // namespace ddraw
