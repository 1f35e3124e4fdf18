// BitBlt: copies a bitmap selected into a memory context into a surface's context.
#include <algorithm>
#include <cstring>

#include "gdi/bitmap.h"
#include "gdi/colour.h"

namespace {

struct Span {
  int64_t source_x, source_y, target_x, target_y, width, height;
};

// Cuts the copy down to what lies inside both the bitmap and the target; false when
// nothing is left.
bool Clip(Span& s, int64_t source_width, int64_t source_height, int64_t target_width, int64_t target_height) {
  const int64_t left = std::max(-s.source_x, -s.target_x);
  if (left > 0) s.source_x += left, s.target_x += left, s.width -= left;
  const int64_t top = std::max(-s.source_y, -s.target_y);
  if (top > 0) s.source_y += top, s.target_y += top, s.height -= top;
  s.width = std::min({s.width, source_width - s.source_x, target_width - s.target_x});
  s.height = std::min({s.height, source_height - s.source_y, target_height - s.target_y});
  return s.width > 0 && s.height > 0;
}

// Converts pixels of one row of the bitmap into indices of the target's palette.
class RowConverter {
 public:
  RowConverter(const gdi::Bitmap& bitmap, const PALETTEENTRY* palette) : bitmap_(bitmap), palette_(palette) {
    // Indexed bitmaps of fewer bits: each colour table entry matched once.
    if (bitmap.bits_per_pixel < 8) {
      for (size_t i = 0; i < bitmap.colours.size(); ++i) {
        const RGBQUAD& c = bitmap.colours[i];
        matched_[i] = gdi::NearestIndex(palette, RGB(c.rgbRed, c.rgbGreen, c.rgbBlue));
      }
    }
  }

  void Convert(const uint8_t* from, int first, uint8_t* into, size_t width) {
    if (bitmap_.bits_per_pixel == 8) {
      std::memcpy(into, from + first, width);
    } else if (bitmap_.bits_per_pixel < 8) {
      for (size_t i = 0; i < width; ++i) into[i] = matched_[bitmap_.IndexAt(from, first + static_cast<int>(i))];
    } else {
      for (size_t i = 0; i < width; ++i) into[i] = Match(bitmap_.ColourAt(from, first + static_cast<int>(i)));
    }
  }

 private:
  // Pictures run in stretches of one colour: each stretch is matched once.
  uint8_t Match(COLORREF colour) {
    if (!have_last_ || colour != last_colour_) {
      last_colour_ = colour;
      last_index_ = gdi::NearestIndex(palette_, colour);
      have_last_ = true;
    }
    return last_index_;
  }

  const gdi::Bitmap& bitmap_;
  const PALETTEENTRY* palette_;
  uint8_t matched_[16] = {};
  bool have_last_ = false;
  COLORREF last_colour_ = 0;
  uint8_t last_index_ = 0;
};

}  // namespace

// Supports SRCCOPY from a memory context with a bitmap selected into the context of a
// surface, clipped to both. An 8-bit bitmap's indices arrive unchanged; the colours of
// bitmaps of other depths arrive as the nearest colour of the target's palette. FALSE
// for another raster operation, a context of another kind or a source without bitmap.
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  if (rop != SRCCOPY) return FALSE;
  const gdi::DeviceContext* target = gdi::LookupDC(hdc);
  const gdi::DeviceContext* source = gdi::LookupDC(hdcSrc);
  if (!target || !target->target.pixels || !source || !source->bitmap) return FALSE;
  const auto& bitmap = *static_cast<const gdi::Bitmap*>(source->bitmap);
  const gdi::PixelTarget& to = target->target;

  Span s{x1, y1, x, y, cx, cy};
  if (!Clip(s, bitmap.width, bitmap.height, to.width, to.height)) return TRUE;
  RowConverter converter(bitmap, target->palette);
  for (int64_t row = 0; row < s.height; ++row) {
    converter.Convert(bitmap.Row(static_cast<int>(s.source_y + row)), static_cast<int>(s.source_x),
                      to.pixels + (s.target_y + row) * to.pitch + s.target_x, static_cast<size_t>(s.width));
  }
  return TRUE;
}
