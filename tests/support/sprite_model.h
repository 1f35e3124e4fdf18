// The logo's path and picture worked out another way than the demo does: the path in
// long double from turns of 6.28/360, the drawn entry of a frame in closed form, and
// the screen after a keyed, clipped draw pixel by pixel.
#pragma once

#include <cstdint>
#include <functional>

namespace sprite_model {

constexpr int32_t PathLength = 1080;

struct PathPoint {
  int32_t x;
  int32_t y;
  long double exact_x;  // before truncation
  long double exact_y;
};

// Entry 0 to 1079 of the path.
PathPoint Entry(int32_t entry);

// The entry drawn by frame 1, 2, ...: 0, 2, ..., 1078, 1076, ..., 2, then 0 again
// every 1,078 frames.
int32_t DrawnEntry(int64_t frame);

// The logo's pixels, 256 columns by 148 rows; 33 is transparent.
constexpr int32_t LogoWidth = 256;
constexpr int32_t LogoHeight = 148;
using Picture = std::function<uint8_t(int32_t column, int32_t row)>;

// Pixel (column, row) of the 640x480 screen after the logo is drawn with its top-left
// corner at (x, y) over the background: the logo's pixel where it is not transparent
// and the screen's last column (639) and row (479) are not reached.
uint8_t ScreenAfterDraw(const Picture& background, const Picture& logo, int32_t x, int32_t y, int32_t column,
                        int32_t row);

}  // namespace sprite_model
