// An indexed frame scaled into the 4:2:0 BT.709 picture the encoders take.
#include "video/record/yuv_picture.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace video {
namespace {

uint8_t Rounded(double value) {
  const double clamped = value < 0 ? 0 : (value > 255 ? 255 : value);
  return static_cast<uint8_t>(std::lround(clamped));
}

}  // namespace

Yuv Bt709(const PALETTEENTRY& colour) {
  const double r = colour.peRed / 255.0, g = colour.peGreen / 255.0, b = colour.peBlue / 255.0;
  const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  return {Rounded(16 + 219 * luma), Rounded(128 + 224 * (b - luma) / 1.8556), Rounded(128 + 224 * (r - luma) / 1.5748)};
}

namespace {

// At an even scale each colour sample lies in one source pixel: the picture is made a
// source row at a time, each pixel looked up once and written as its blocks.
void EvenScaleToYuv420(const uint8_t* pixels, int pitch, int width, int height, const Yuv* table, int scale,
                       const YuvPlanes& out) {
  const int half = scale / 2;
  const int out_width = width * scale, chroma_width = width * half;
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = pixels + static_cast<ptrdiff_t>(y) * pitch;
    uint8_t* luma = out.y + static_cast<ptrdiff_t>(y) * scale * out.y_pitch;
    uint8_t* u = out.u + static_cast<ptrdiff_t>(y) * half * out.u_pitch;
    uint8_t* v = out.v + static_cast<ptrdiff_t>(y) * half * out.v_pitch;
    if (scale == 2) {  // the default: two luma samples and one of each colour a pixel
      for (int x = 0; x < width; ++x) {
        const Yuv& colour = table[source[x]];
        luma[2 * x] = luma[2 * x + 1] = colour.y;
        u[x] = colour.u;
        v[x] = colour.v;
      }
    } else {
      for (int x = 0; x < width; ++x) {
        const Yuv& colour = table[source[x]];
        std::memset(luma + static_cast<ptrdiff_t>(x) * scale, colour.y, static_cast<size_t>(scale));
        std::memset(u + static_cast<ptrdiff_t>(x) * half, colour.u, static_cast<size_t>(half));
        std::memset(v + static_cast<ptrdiff_t>(x) * half, colour.v, static_cast<size_t>(half));
      }
    }
    for (int k = 1; k < scale; ++k) {
      std::memcpy(luma + static_cast<ptrdiff_t>(k) * out.y_pitch, luma, static_cast<size_t>(out_width));
    }
    for (int k = 1; k < half; ++k) {
      std::memcpy(u + static_cast<ptrdiff_t>(k) * out.u_pitch, u, static_cast<size_t>(chroma_width));
      std::memcpy(v + static_cast<ptrdiff_t>(k) * out.v_pitch, v, static_cast<size_t>(chroma_width));
    }
  }
}

}  // namespace

void IndexedToYuv420(const uint8_t* pixels, int pitch, int width, int height, const PALETTEENTRY* palette, int scale,
                     const YuvPlanes& out) {
  Yuv table[256];
  for (int i = 0; i < 256; ++i) table[i] = Bt709(palette[i]);
  if (scale % 2 == 0) {
    EvenScaleToYuv420(pixels, pitch, width, height, table, scale, out);
    return;
  }
  const int out_width = width * scale, out_height = height * scale;
  // The luma plane: each source row's samples once, then that row repeated.
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = pixels + static_cast<ptrdiff_t>(y) * pitch;
    uint8_t* first = out.y + static_cast<ptrdiff_t>(y) * scale * out.y_pitch;
    uint8_t* target = first;
    for (int x = 0; x < width; ++x) {
      const uint8_t luma = table[source[x]].y;
      for (int k = 0; k < scale; ++k) *target++ = luma;
    }
    for (int k = 1; k < scale; ++k) {
      uint8_t* row = first + static_cast<ptrdiff_t>(k) * out.y_pitch;
      for (int x = 0; x < out_width; ++x) row[x] = first[x];
    }
  }
  // Each colour sample from the source pixels under its 2x2 block of the scaled
  // picture; a block past the last row or column repeats the edge.
  const int chroma_width = (out_width + 1) / 2, chroma_height = (out_height + 1) / 2;
  std::vector<int> column(static_cast<size_t>(chroma_width) * 2);
  for (int cx = 0; cx < chroma_width; ++cx) {
    column[2 * cx] = (2 * cx) / scale;
    column[2 * cx + 1] = (2 * cx + 1 < out_width ? 2 * cx + 1 : 2 * cx) / scale;
  }
  for (int cy = 0; cy < chroma_height; ++cy) {
    const int top = (2 * cy) / scale;
    const int bottom = (2 * cy + 1 < out_height ? 2 * cy + 1 : 2 * cy) / scale;
    const uint8_t* upper = pixels + static_cast<ptrdiff_t>(top) * pitch;
    const uint8_t* lower = pixels + static_cast<ptrdiff_t>(bottom) * pitch;
    uint8_t* u = out.u + static_cast<ptrdiff_t>(cy) * out.u_pitch;
    uint8_t* v = out.v + static_cast<ptrdiff_t>(cy) * out.v_pitch;
    for (int cx = 0; cx < chroma_width; ++cx) {
      const Yuv& a = table[upper[column[2 * cx]]];
      const Yuv& b = table[upper[column[2 * cx + 1]]];
      const Yuv& c = table[lower[column[2 * cx]]];
      const Yuv& d = table[lower[column[2 * cx + 1]]];
      u[cx] = static_cast<uint8_t>((a.u + b.u + c.u + d.u + 2) / 4);
      v[cx] = static_cast<uint8_t>((a.v + b.v + c.v + d.v + 2) / 4);
    }
  }
}

}  // namespace video
