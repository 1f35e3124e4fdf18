// DIB-section bitmaps: their pixels read by row, index and colour, and GetObjectA.
#include "gdi/bitmap.h"

#include <bit>
#include <cstring>

namespace gdi {
namespace {

// A field of a 16- or 32-bit pixel scaled to 0-255; the mask is one run of bits.
BYTE Channel(uint32_t pixel, uint32_t mask) {
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const uint64_t top = mask >> shift;
  return static_cast<BYTE>(((pixel & mask) >> shift) * 255ull / top);
}

}  // namespace

const uint8_t* Bitmap::Row(int y) const {
  const int stored = top_down ? y : height - 1 - y;
  return pixels.data() + static_cast<size_t>(stored) * static_cast<size_t>(stride);
}

uint8_t Bitmap::IndexAt(const uint8_t* row, int x) const {
  switch (bits_per_pixel) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default: return row[x];
  }
}

COLORREF Bitmap::ColourAt(const uint8_t* row, int x) const {
  if (bits_per_pixel <= 8) {
    const RGBQUAD& c = colours[IndexAt(row, x)];
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
  }
  if (bits_per_pixel == 24) {
    const uint8_t* p = row + 3 * x;
    return RGB(p[2], p[1], p[0]);
  }
  uint32_t pixel = 0;
  if (bits_per_pixel == 16) {
    pixel = static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
  } else {
    std::memcpy(&pixel, row + 4 * x, 4);  // little-endian, as the host is
  }
  return RGB(Channel(pixel, masks[0]), Channel(pixel, masks[1]), Channel(pixel, masks[2]));
}

Bitmap* LookupBitmap(HGDIOBJ handle) { return static_cast<Bitmap*>(Lookup(handle, Kind::Bitmap)); }

}  // namespace gdi

// For a bitmap: its BITMAP record (type 0, size, bytes a row, 1 plane, bits a pixel
// and the address of its rows); the record's size when pv is null; 0 when c is too
// small or the handle is no bitmap.
int WINAPI GetObjectA(HANDLE handle, int c, LPVOID pv) {
  const gdi::Bitmap* bitmap = gdi::LookupBitmap(handle);
  if (!bitmap) return 0;
  if (!pv) return static_cast<int>(sizeof(BITMAP));
  if (c < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP record{};
  record.bmType = 0;
  record.bmWidth = bitmap->width;
  record.bmHeight = bitmap->height;
  record.bmWidthBytes = bitmap->stride;
  record.bmPlanes = 1;
  record.bmBitsPixel = static_cast<WORD>(bitmap->bits_per_pixel);
  record.bmBits = const_cast<uint8_t*>(bitmap->pixels.data());
  std::memcpy(pv, &record, sizeof record);
  return static_cast<int>(sizeof(BITMAP));
}
