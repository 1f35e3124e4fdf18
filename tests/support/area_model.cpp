#include "support/area_model.h"

#include <algorithm>
#include <cmath>

namespace area_model {
namespace {

struct Cover {
  int source;      // a source pixel
  int64_t amount;  // how much of the picture pixel it covers, in 1/(source_size * picture_size)
};

// The source pixels under picture pixel d along one axis. In units where a source
// pixel is picture_size long and a picture pixel source_size: the picture pixel is
// [d * source_size, (d + 1) * source_size).
std::vector<Cover> Under(int source_size, int picture_size, int d) {
  const int64_t s = source_size, p = picture_size;
  if (picture_size < source_size) return {{static_cast<int>((2 * d + 1) * s / (2 * p)), s}};
  std::vector<Cover> covers;
  const int64_t from = d * s, to = (d + 1) * s;
  for (int64_t x = from / p; x < source_size && x * p < to; ++x) {
    const int64_t amount = std::min(to, (x + 1) * p) - std::max(from, x * p);
    if (amount > 0) covers.push_back({static_cast<int>(x), amount});
  }
  return covers;
}

}  // namespace

void Expected(const std::vector<uint32_t>& source, int source_w, int source_h, int picture_w, int picture_h, int x,
              int y, double out[3]) {
  const std::vector<Cover> across = Under(source_w, picture_w, x), down = Under(source_h, picture_h, y);
  int64_t total = 0, sums[3] = {0, 0, 0};
  for (const Cover& row : down) {
    for (const Cover& column : across) {
      const uint32_t pixel = source[static_cast<size_t>(row.source) * source_w + column.source];
      const int64_t weight = row.amount * column.amount;
      total += weight;
      for (int c = 0; c < 3; ++c) sums[c] += weight * Channel(pixel, c);
    }
  }
  for (int c = 0; c < 3; ++c) out[c] = static_cast<double>(sums[c]) / static_cast<double>(total);
}

Comparison Compare(const std::vector<uint32_t>& source, int source_w, int source_h,
                   const std::vector<uint32_t>& picture, int picture_w, int picture_h, double tolerance) {
  Comparison result;
  for (int y = 0; y < picture_h; ++y) {
    for (int x = 0; x < picture_w; ++x) {
      double expected[3];
      Expected(source, source_w, source_h, picture_w, picture_h, x, y, expected);
      bool beyond = false;
      for (int c = 0; c < 3; ++c) {
        const double off = std::abs(Channel(picture[static_cast<size_t>(y) * picture_w + x], c) - expected[c]);
        result.worst = std::max(result.worst, static_cast<int>(std::ceil(off)));
        beyond = beyond || off > tolerance;
      }
      if (beyond && result.beyond++ == 0) {
        result.first_x = x;
        result.first_y = y;
      }
    }
  }
  return result;
}

}  // namespace area_model
