// What a picture scaled by area must hold, from the closed form: a picture pixel is
// the average of the source pixels under it, each weighted by the exact area of it
// that it covers; along an axis where the picture is smaller than the source, the
// source pixel under the picture pixel's centre. Plain arithmetic on exact integers,
// independent of the layer's scaler.
#pragma once

#include <cstdint>
#include <vector>

namespace area_model {

// One channel of 0xRRGGBB pixels, 0 (blue) to 2 (red).
inline int Channel(uint32_t pixel, int channel) { return static_cast<int>((pixel >> (8 * channel)) & 0xFF); }

// The exact value (not rounded) of each channel of picture pixel (x, y), source
// rows source_w pixels long.
void Expected(const std::vector<uint32_t>& source, int source_w, int source_h, int picture_w, int picture_h, int x,
              int y, double out[3]);

struct Comparison {
  int worst = 0;                   // the largest difference of a channel from the exact value, rounded up
  int64_t beyond = 0;              // pixels with a channel further than the tolerance
  int first_x = -1, first_y = -1;  // the first of those
};

// Compares picture (0xRRGGBB, picture_w x picture_h) with the model of source.
Comparison Compare(const std::vector<uint32_t>& source, int source_w, int source_h,
                   const std::vector<uint32_t>& picture, int picture_w, int picture_h, double tolerance);

}  // namespace area_model
