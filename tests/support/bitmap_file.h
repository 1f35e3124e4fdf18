// The pixels of an uncompressed 8-bit .bmp file, read straight from its bytes, for
// models that need the committed artwork (res/glyphs.bmp, res/logo.bmp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct IndexedBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height indices, top row first
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A file of the source tree ("res/logo.bmp"). False for a missing file or anything
// but an uncompressed 8-bit bitmap.
bool ReadIndexedBitmap(const std::string& relative, IndexedBitmap* bitmap);

}  // namespace testing_support
