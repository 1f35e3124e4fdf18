// An indexed frame as the 4:2:0 picture the video encoders take: each pixel a
// scale x scale block (nearest), through the palette in BT.709's limited range, the
// colour the clip is tagged with. Each colour sample is the mean of the 2x2 pixels it
// covers; at an even scale those four lie in one source pixel, so no colour bleeds
// across the picture's sharp edges.
#pragma once

#include <cstdint>

#include "windows.h"

namespace video {

struct YuvPlanes {
  uint8_t* y;  // (width * scale) x (height * scale)
  int y_pitch;
  uint8_t* u;  // half that each way, rounded up
  int u_pitch;
  uint8_t* v;
  int v_pitch;
};

// One palette entry in BT.709, limited range: Y 16-235, U and V 16-240.
struct Yuv {
  uint8_t y, u, v;
};
Yuv Bt709(const PALETTEENTRY& colour);

void IndexedToYuv420(const uint8_t* pixels, int pitch, int width, int height, const PALETTEENTRY* palette, int scale,
                     const YuvPlanes& out);

}  // namespace video
