// 8-bit indexed PNG files: the frames captured from the display, with the palette of
// the flip that showed them, so pixel indices survive (tests read them back with
// tests/support/indexed_png.h).
#pragma once

#include <cstdint>
#include <string>

#include "windows.h"

namespace video {

// Writes to an open file descriptor (the caller owns it). False with a message.
bool WriteIndexedPng(int fd, const uint8_t* pixels, int width, int height, int pitch, const PALETTEENTRY* palette,
                     std::string* error);

}  // namespace video
