// Bitmaps of the layer's GDI: DIB sections, which keep their colour table and their
// pixel rows exactly as the bitmap they were made from gave them.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/objects.h"

namespace gdi {

struct Bitmap : GdiObject {
  Bitmap() : GdiObject(Kind::Bitmap) {}

  int width = 0;
  int height = 0;          // rows, always positive
  bool top_down = false;   // the first row held is the top one; else the bottom one
  int bits_per_pixel = 0;  // 1, 4, 8, 16, 24 or 32
  int stride = 0;          // bytes a row, a whole number of 32-bit words
  // Red, green and blue bits of a 16- or 32-bit pixel.
  uint32_t masks[3] = {0, 0, 0};
  // 2^bits_per_pixel entries up to 8 bits a pixel, those the bitmap didn't give zero;
  // empty above.
  std::vector<RGBQUAD> colours;
  std::vector<uint8_t> pixels;  // height rows of stride bytes

  // The row that stands y rows below the top of the picture.
  const uint8_t* Row(int y) const;
  // The colour table index at (x, y) from the top left; only up to 8 bits a pixel.
  uint8_t IndexAt(const uint8_t* row, int x) const;
  // The colour at (x, y) from the top left, as red, green, blue.
  COLORREF ColourAt(const uint8_t* row, int x) const;
};

// The live bitmap behind a handle, else null.
Bitmap* LookupBitmap(HGDIOBJ handle);

}  // namespace gdi
