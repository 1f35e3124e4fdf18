// What a palette made by LoadBitmapPalette from a bitmap's bytes must be, as
// properties each checked on its own, so that a failure names the one broken:
//  - in order: the entries the header announces and the bytes really carry (never
//    more than 256) are the bitmap's colour table, entry for entry, red and blue in
//    place;
//  - the ramp otherwise: every entry the bitmap doesn't give is the 3-3-2 ramp's;
//  - flags: 0, except where a file's own bytes stand (its table is read over the
//    entries as it is, reserved bytes and all);
//  - nothing past the data: an entry beyond the bytes is the ramp's (and the bytes are
//    handed over as an exact copy, so that a read past them is caught);
//  - the system's ends: entries 0 and 255 black and white, whatever the bitmap gives
//    (the palette is made without DDPCAPS_ALLOW256).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ddraw.h"

namespace fuzzing {

using PaletteBytes = std::array<uint8_t, 1024>;  // 256 x (red, green, blue, flags)

// The first property the palette breaks, or null. A packed bitmap resource: any
// header of 40 bytes or more, its table right behind it.
const char* ResourcePaletteBroken(const uint8_t* data, size_t size, const PaletteBytes& got);
// The same for a .bmp file: a 40-byte header behind the 14-byte file header, the
// table behind it; entries past those announced keep the bytes as the file has them.
const char* FilePaletteBroken(const uint8_t* data, size_t size, const PaletteBytes& got);

// The palette's entries as bytes.
PaletteBytes EntriesOf(IDirectDrawPalette* palette);

}  // namespace fuzzing
