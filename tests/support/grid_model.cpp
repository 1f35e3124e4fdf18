/*
 * Computes the expected grid picture from arithmetic on rows, columns and frame numbers, with no
 * drawing involved.
 */
#include "support/grid_model.h"

namespace grid_model {

// Row 2 has period 6 and two white pixels in each, counted from the right: 639 and 638 are white,
// 637 to 634 black. Row 0 has none.
uint8_t PatternPixel(int column, int row) { return (639 - column) % (2 * row + 2) < row ? 255 : 0; }

bool RowHoldsPattern(int n, int y) {
  if (y < 0 || y >= 479) return false;
  // For n = 3, rows 478 to 475 hold the pattern and 474 and 473 don't.
  const int phase = (479 - y) % (2 * n);
  return phase >= 1 && phase <= n + 1;
}

std::vector<uint8_t> Picture(int n) {
  std::vector<uint8_t> picture(kWidth * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    if (!RowHoldsPattern(n, y)) continue;
    for (int x = 0; x < kWidth - 1; ++x) picture[y * kWidth + x] = PatternPixel(x, n);
  }
  return picture;
}

int HeightOfFrame(uint64_t frame) {
  if (frame <= 1) return 199;
  const int t = static_cast<int>((frame - 2) % 394);  // frame 2 shows 198, frame 199 shows 1
  return t <= 197 ? 198 - t : t - 196;
}

std::vector<Run> WhiteRuns(const uint8_t* row, int width) {
  std::vector<Run> runs;
  for (int x = 0; x < width; ++x) {
    if (row[x] != 255) continue;
    if (!runs.empty() && runs.back().last == x - 1) {
      runs.back().last = x;
    } else {
      runs.push_back({x, x});
    }
  }
  return runs;
}

}  // namespace grid_model
