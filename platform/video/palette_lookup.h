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

// Rows of indices into rows of 32-bit pixels; pitches in bytes. Nothing outside the
// width x height area of either buffer is touched.
void ExpandIndices(const uint8_t* indices, int indices_pitch, int width, int height, const uint32_t lookup[256],
                   uint8_t* pixels, int pixels_pitch);

}  // namespace video
