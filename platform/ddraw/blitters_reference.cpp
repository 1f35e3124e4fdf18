// The plain loops: one pixel at a time, the source read whole into a buffer of its own
// before anything is written, so overlap cannot matter. Slow and obviously right; the
// tests compare the fast loops with these.
#include <vector>

#include "ddraw/blitters.h"

namespace ddraw::reference {
namespace {

std::vector<uint8_t> ReadBlock(const uint8_t* source, ptrdiff_t pitch, int width, int height) {
  std::vector<uint8_t> block(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) block[static_cast<size_t>(y) * width + x] = source[y * pitch + x];
  return block;
}

}  // namespace

void FillRows(uint8_t* target, ptrdiff_t pitch, int width, int height, uint8_t colour) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) target[y * pitch + x] = colour;
}

void CopyRows(uint8_t* target, ptrdiff_t target_pitch, const uint8_t* source, ptrdiff_t source_pitch, int width,
              int height) {
  CopyRowsKeyed(target, target_pitch, source, source_pitch, width, height, 1, 0);
}

void CopyRowsKeyed(uint8_t* target, ptrdiff_t target_pitch, const uint8_t* source, ptrdiff_t source_pitch, int width,
                   int height, uint32_t key_low, uint32_t key_high) {
  const std::vector<uint8_t> block = ReadBlock(source, source_pitch, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t p = block[static_cast<size_t>(y) * width + x];
      if (p >= key_low && p <= key_high) continue;
      target[y * target_pitch + x] = p;
    }
  }
}

}  // namespace ddraw::reference
