// 8-bit indexed PNG files: the frames captured from the display, with the palette of
// the flip that showed them, so pixel indices survive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

namespace video {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;        // width * height indices, top row first
  std::vector<PALETTEENTRY> palette;  // as stored (up to 256 entries)
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Writes to an open file descriptor (the caller owns it). False with a message.
bool WriteIndexedPng(int fd, const uint8_t* pixels, int width, int height, int pitch, const PALETTEENTRY* palette,
                     std::string* error);
// Reads an 8-bit indexed PNG. False with a message for anything else.
bool ReadIndexedPng(const std::string& path, IndexedImage* image, std::string* error);

}  // namespace video
