// The colour step of presenting a flip: 8-bit palette indices become 32-bit pixels
// through a 256-entry lookup table, built again only when the palette changes.
#pragma once

#include <cstdint>

#include "windows.h"

namespace video {

// One 32-bit pixel per index, 0xAARRGGBB with alpha opaque (SDL_PIXELFORMAT_ARGB8888).
// A null palette gives black everywhere.
void BuildLookup(const PALETTEENTRY* palette, uint32_t lookup[256]);
// The same in the byte order of a browser canvas's pixels: red, green, blue, alpha
// in memory (0xAABBGGRR read as a little-endian word).
void BuildRgbaLookup(const PALETTEENTRY* palette, uint32_t lookup[256]);

// The palette's colours in one 32-bit pixel format, kept between flips: built again
// only when the palette's version or the format is not the one they were built for.
// Every output that looks frames up keeps one.
class PaletteCache {
 public:
  // The colours of palette (null: black) at that version in the format, which
  // format_id names (an SDL_PixelFormatEnum value, kArgb, kRgba); pixel(r, g, b)
  // gives one colour in it.
  template <typename Pixel>
  const uint32_t* Colours(const PALETTEENTRY* palette, uint64_t version, uint32_t format_id, Pixel pixel) {
    if (built_ && version == version_ && format_id == format_id_) return colours_;
    for (int i = 0; i < 256; ++i) {
      const PALETTEENTRY entry = palette ? palette[i] : PALETTEENTRY{0, 0, 0, 0};
      colours_[i] = pixel(entry.peRed, entry.peGreen, entry.peBlue);
    }
    version_ = version;
    format_id_ = format_id;
    built_ = true;
    return colours_;
  }
  // The colours are built again at the next call, whatever it asks for.
  void Forget() { built_ = false; }

  // The two formats of BuildLookup and BuildRgbaLookup, by ids no SDL format has.
  static constexpr uint32_t kArgb = 0xFFFF0001u;
  static constexpr uint32_t kRgba = 0xFFFF0002u;
  const uint32_t* Argb(const PALETTEENTRY* palette, uint64_t version) {
    return Colours(palette, version, kArgb, ArgbPixel);
  }
  const uint32_t* Rgba(const PALETTEENTRY* palette, uint64_t version) {
    return Colours(palette, version, kRgba, RgbaPixel);
  }

  static uint32_t ArgbPixel(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  }
  static uint32_t RgbaPixel(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | uint32_t{b} << 16 | uint32_t{g} << 8 | r;
  }

 private:
  uint32_t colours_[256] = {};
  uint64_t version_ = 0;
  uint32_t format_id_ = 0;
  bool built_ = false;
};

// Rows of indices into rows of 32-bit pixels; pitches in bytes. Nothing outside the
// width x height area of either buffer is touched.
void ExpandIndices(const uint8_t* indices, int indices_pitch, int width, int height, const uint32_t lookup[256],
                   uint8_t* pixels, int pixels_pitch);

}  // namespace video
