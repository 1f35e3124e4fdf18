/*
 * Blits a GDI bitmap into a byte buffer by laying a device context over the buffer itself, so the
 * pixels returned are what BitBlt left there.
 */
#include "support/gdi_readback.h"

#include <gtest/gtest.h>

#include "gdi/objects.h"

namespace fixtures {

Pixels8 BlitInto(HBITMAP bitmap, int width, int height, const PALETTEENTRY* palette, int x, int y, int cx, int cy,
                 int x1, int y1, DWORD rop, uint8_t fill, BOOL* result) {
  Pixels8 out{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, fill)};
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_NE(memory, nullptr);
  SelectObject(memory, bitmap);
  // The last width is the pitch. The context points into out.pixels, which must not be resized
  // while it exists.
  HDC target = gdi::CreateSurfaceDC({out.pixels.data(), width, height, width}, palette);
  const BOOL ok = BitBlt(target, x, y, cx == kWhole ? width : cx, cy == kWhole ? height : cy, memory, x1, y1, rop);
  if (result) *result = ok;
  EXPECT_TRUE(gdi::DestroySurfaceDC(target));
  EXPECT_TRUE(DeleteDC(memory));
  return out;
}

}  // namespace fixtures
