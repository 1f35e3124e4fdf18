// The palette lookup and the scaling of a flip fused in one pass over the picture:
// 8-bit indices go straight to 32-bit pixels of the window (its surface, or a locked
// texture) at the picture's size.
//
// Each source pixel covers a rectangle of the picture; a picture pixel takes the
// colours of the source pixels under it, weighted by how much of it each one covers
// (area sampling). At a whole multiple every picture pixel lies inside one source
// pixel, so the picture is exact blocks; at any other size (QUIB_SCALE=fit) the
// picture is the same sharp blocks but for one blended column or row where the edge
// of a source pixel crosses a picture pixel. A picture smaller than the source takes
// the source pixel under each of its pixels' centres instead.
//
// Scale ≥ 1 means an edge crosses at most one picture pixel, so one source row's
// picture row is worked out once, and every other picture row is that row copied, or
// two such rows blended.
#pragma once

#include <cstdint>
#include <vector>

#include "video/pixels/scaling.h"

namespace video {

// The 32-bit pixels drawn into: width x height of them, rows pitch bytes apart.
struct PixelTarget {
  uint8_t* pixels;
  int pitch;
  int width;
  int height;
};

// The 8-bit picture to draw: width x height indices, rows pitch bytes apart.
struct IndexPicture {
  const uint8_t* indices;
  int pitch;
  int width;
  int height;
};

// Blends two 32-bit pixels byte by byte: weight 256 gives first, 0 gives second.
// The byte order does not matter, so any 8-bit-per-channel format works.
inline uint32_t BlendPixels(uint32_t first, uint32_t second, uint32_t weight) {
  const uint32_t other = 256 - weight;
  const uint32_t even = ((first & 0xFF00FFu) * weight + (second & 0xFF00FFu) * other + 0x800080u) >> 8;
  const uint32_t odd = (((first >> 8) & 0xFF00FFu) * weight + ((second >> 8) & 0xFF00FFu) * other + 0x800080u) >> 8;
  return (even & 0xFF00FFu) | ((odd & 0xFF00FFu) << 8);
}

class PictureScaler {
 public:
  // Draws source through lookup into the place rectangle of target; nothing outside
  // it is written. A place not inside the target, or of no size, draws nothing.
  // Allocates only when the sizes differ from the last call's.
  void Draw(const IndexPicture& source, const uint32_t lookup[256], const PixelRect& place, const PixelTarget& target);

  // Which picture pixels a source pixel covers along one axis: the whole pixels
  // [first, end), then perhaps one more (blended, -1: none) that it shares with the
  // next source pixel, weight/256 of it this pixel's.
  struct Span {
    int first;
    int end;
    int blended;
    uint32_t weight;
  };
  // The spans of source_size pixels over picture_size pixels.
  static void MakeSpans(int source_size, int picture_size, std::vector<Span>* spans);

 private:
  void ScaleRow(const uint8_t* indices, const uint32_t lookup[256], uint32_t* out);
  const uint32_t* Row(const IndexPicture& source, int y, const uint32_t lookup[256], uint8_t* origin, int pitch);

  int source_w_ = 0, source_h_ = 0, picture_w_ = 0, picture_h_ = 0;
  std::vector<Span> columns_, rows_;
  // Across the picture: the source pixel each picture pixel starts in, and the picture
  // pixels an edge between two source pixels crosses.
  // edge_pixel_[x]: the picture pixel between source pixels x and x + 1 (-1: none),
  // edge_weight_[x]/256 of it x's.
  std::vector<int> starts_;
  std::vector<int> edge_pixel_;
  std::vector<uint32_t> edge_weight_;
  int multiple_ = 0;                 // the picture's width is this whole multiple of the source's; 0: not
  std::vector<uint32_t> looked_up_;  // a source row looked up, before it is repeated
  // The picture rows of the last two source rows made, ready to copy: where they are
  // (in the picture, or in rows_kept_) and whose they are.
  std::vector<uint32_t> rows_kept_[2];
  const uint32_t* row_at_[2] = {nullptr, nullptr};
  int row_of_[2] = {-1, -1};
};

}  // namespace video
