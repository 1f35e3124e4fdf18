// What the stretched grid must look like, from its closed forms alone: the dash
// pattern, the picture for a grid height N, and the N each frame shows.
#pragma once

#include <cstdint>
#include <vector>

namespace grid_model {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPatternHeight = 200;

// Pattern pixel (column c, row i) after the dashes are drawn on a black surface:
// white (255) exactly when (639 - c) mod (2i + 2) < i.
uint8_t PatternPixel(int column, int row);

// True when screen row y holds pattern row N: (479 - y) mod 2N lies in 1 ... N + 1.
bool RowHoldsPattern(int n, int y);

// The grid for N, 640x480 row by row: pattern row N on the rows that hold it,
// columns 0 to 638; index 0 elsewhere, all of column 639 and row 479 included.
std::vector<uint8_t> Picture(int n);

// The N shown in a frame counted from 1: 199 once, then 198 down to 1 and back up to
// 198, a cycle of 394 frames.
int HeightOfFrame(uint64_t frame);

// The white runs of one row of a picture or pattern, as [first, last] columns.
struct Run {
  int first;
  int last;
  bool operator==(const Run&) const = default;
};
std::vector<Run> WhiteRuns(const uint8_t* row, int width);

}  // namespace grid_model
