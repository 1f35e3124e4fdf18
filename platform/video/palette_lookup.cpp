#include "video/palette_lookup.h"

namespace video {

void BuildLookup(const PALETTEENTRY* palette, uint32_t lookup[256]) {
  for (int i = 0; i < 256; ++i) {
    uint32_t rgb = 0;
    if (palette) rgb = uint32_t{palette[i].peRed} << 16 | uint32_t{palette[i].peGreen} << 8 | palette[i].peBlue;
    lookup[i] = 0xFF000000u | rgb;
  }
}

void ExpandIndices(const uint8_t* indices, int indices_pitch, int width, int height, const uint32_t lookup[256],
                   uint8_t* pixels, int pixels_pitch) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = indices + static_cast<ptrdiff_t>(y) * indices_pitch;
    auto* to = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pixels_pitch);
    for (int x = 0; x < width; ++x) to[x] = lookup[from[x]];
  }
}

}  // namespace video
