// 8-bit indexed PNG files: the frames captured from the display, with the palette of
// the flip that showed them, so pixel indices survive (tests read them back with
// tests/support/indexed_png.h). And the one PNG read: an icon's image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

namespace video {

// Writes to an open file descriptor (the caller owns it). False with a message.
bool WriteIndexedPng(int fd, const uint8_t* pixels, int width, int height, int pitch, const PALETTEENTRY* palette,
                     std::string* error);

// Reads a PNG in memory as 32-bit pixels, 0xAARRGGBB, rows top down. A picture
// wider than max_width or taller than max_height is refused from its header, before
// anything is allocated for it, and memory that can't be had is a refusal too. False
// with a message.
bool ReadArgbPng(const uint8_t* data, size_t size, int max_width, int max_height, int* width, int* height,
                 std::vector<uint32_t>* argb, std::string* error);

}  // namespace video
