/*
 * Computes reference values for the logo's path, the path entry of a frame, and single screen
 * pixels. The functions share no state: the number from DrawnEntry can be passed to Entry, and
 * that point's x and y to ScreenAfterDraw.
 */
#include "support/sprite_model.h"

#include <cmath>

namespace sprite_model {

// Entry 450 is segment 1 with i = 90: b is 1.57 and the amplitude 30, so the point is (40, 221)
// after truncation.
PathPoint Entry(int32_t entry) {
  const int32_t segment = entry / 360;  // 0, 1, 2
  const int32_t i = entry % 360;
  // The path's angle in turns of 6.28 "radians" per 360 steps.
  const long double b = static_cast<long double>(i) * 6.28L / 360.0L;
  // NOLINTNEXTLINE(bugprone-integer-division): the step index is divided as an integer
  const long double amplitude = static_cast<long double>(i / 3);
  const long double angle_factor[3] = {2.0L, 0.5L, 4.0L};
  const long double exact_x = 200.0L + 160.0L * std::cos(2.0L * b);
  const long double exact_y = 200.0L + amplitude * std::sin(angle_factor[segment] * b);
  return {static_cast<int32_t>(std::trunc(exact_x)), static_cast<int32_t>(std::trunc(exact_y)), exact_x, exact_y};
}

int32_t DrawnEntry(int64_t frame) {
  // Frame 540 has place 539 and draws 1078; frame 541 turns back with 1076; frame 1079 starts over
  // at 0.
  const int64_t place = (frame - 1) % 1078;  // 0 to 1077 within one journey
  return static_cast<int32_t>(place <= 539 ? 2 * place : 2 * (1078 - place));
}

uint8_t ScreenAfterDraw(const Picture& background, const Picture& logo, int32_t x, int32_t y, int32_t column,
                        int32_t row) {
  const int64_t logo_column = static_cast<int64_t>(column) - x;
  const int64_t logo_row = static_cast<int64_t>(row) - y;
  const bool on_logo = logo_column >= 0 && logo_column < LogoWidth && logo_row >= 0 && logo_row < LogoHeight;
  if (on_logo && column < 639 && row < 479) {
    const uint8_t pixel = logo(static_cast<int32_t>(logo_column), static_cast<int32_t>(logo_row));
    if (pixel != 33) return pixel;
  }
  return background(column, row);
}

}  // namespace sprite_model
