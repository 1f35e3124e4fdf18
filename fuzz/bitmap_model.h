// What a device-independent bitmap shows, read from its bytes by the format's rules
// alone: the picture from its top left, pixel by pixel, for every header size, depth,
// compression and row order a bitmap may have. Whether the loader should take the
// bitmap is not its business; what a loaded one must show is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

struct BitmapModel {
  bool readable = false;  // the fields make sense and every byte they point at is there
  int width = 0, height = 0, bits = 0;
  // The index (up to 8 bits a pixel) and the colour, 0xRRGGBB, at (x, y) from the top
  // left. Only for a readable model.
  uint8_t Index(int x, int y) const;
  uint32_t Colour(int x, int y) const;

  const uint8_t* data = nullptr;  // the bitmap's bytes: its info header first
  uint64_t pixels_at = 0;         // where the bottom row (or the top, top-down) starts
  uint64_t stride = 0;
  bool top_down = false;
  uint64_t table_at = 0, table_entries = 0;
  uint32_t masks[3] = {0, 0, 0};
};

// The bitmap that starts at dib (its info header) in `size` bytes. pixels_at counts
// from the info header; 0: the rows follow the colour table (a packed resource).
BitmapModel ModelBitmap(const uint8_t* dib, size_t size, uint64_t pixels_at);

}  // namespace fuzzing
