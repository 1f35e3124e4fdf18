// Reading back the 8-bit indexed PNG files the demo captures (QUIB_CAPTURE), with
// their palette, so tests see the pixel indices the display showed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

namespace quibtest {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;        // width * height indices, top row first
  std::vector<PALETTEENTRY> palette;  // as stored (up to 256 entries)
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads an 8-bit indexed PNG. False with a message for anything else.
bool ReadIndexedPng(const std::string& path, IndexedImage* image, std::string* error);

}  // namespace quibtest
