// Reading GDI bitmaps back as the screen would get them: BitBlt into the context of
// a plain 8-bit pixel buffer, as a surface's GetDC gives one.
#pragma once

#include <cstdint>
#include <vector>

#include "windows.h"

namespace fixtures {

struct Pixels8 {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows top first, width bytes each
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// cx or cy for the whole width or height of the target.
constexpr int kWhole = -2147483647 - 1;

// A width x height buffer of `fill`, with the bitmap copied in by
// BitBlt(target, x, y, cx, cy, memory context, x1, y1, rop) through a context whose
// palette is `palette` (null: none). *result gets BitBlt's result when given.
Pixels8 BlitInto(HBITMAP bitmap, int width, int height, const PALETTEENTRY* palette, int x = 0, int y = 0,
                 int cx = kWhole, int cy = kWhole, int x1 = 0, int y1 = 0, DWORD rop = SRCCOPY, uint8_t fill = 0xEE,
                 BOOL* result = nullptr);

}  // namespace fixtures
