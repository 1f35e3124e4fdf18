// The palette LoadBitmapPalette must build from a bitmap's bytes, worked out byte by
// byte from the rules of the loader: the 3-3-2 ramp, then what a resource or a file
// gives over it. Colour counts are bounded by the 256 entries and by the colour table
// the bytes really hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ddraw.h"

namespace fuzzing {

using PaletteBytes = std::array<uint8_t, 1024>;  // 256 x (red, green, blue, flags)

// A packed bitmap resource: any header of 40 bytes or more, its table right behind it;
// the flags bytes 0.
PaletteBytes PaletteFromResource(const uint8_t* data, size_t size);
// A .bmp file: the 1,024 bytes behind its two headers over the table as they stand;
// red and blue swapped for the entries a 40-byte header announces.
PaletteBytes PaletteFromFile(const uint8_t* data, size_t size);

// The palette's entries as bytes.
PaletteBytes EntriesOf(IDirectDrawPalette* palette);

}  // namespace fuzzing
