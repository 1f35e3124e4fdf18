// The picture's place and size in a drawable, and the bars around it.
#include "video/pixels/scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace video {
namespace {

// An odd spare pixel goes to the right or below: 640 in 641 leaves 0 on the left and 1 on the
// right.
PixelRect Centred(int w, int h, int out_w, int out_h) { return {(out_w - w) / 2, (out_h - h) / 2, w, h}; }

}  // namespace

PixelRect IntegerRect(int src_w, int src_h, int out_w, int out_h) {
  if (src_w <= 0 || src_h <= 0 || out_w <= 0 || out_h <= 0) return {0, 0, 0, 0};
  // The tighter axis decides: 640x480 in 1920x1080 gives min(3, 2) = 2, so 1280x960 at (320, 60).
  const int multiple = std::min(out_w / src_w, out_h / src_h);
  if (multiple == 0) return FitRect(src_w, src_h, out_w, out_h);
  return Centred(multiple * src_w, multiple * src_h, out_w, out_h);
}

PixelRect FitRect(int src_w, int src_h, int out_w, int out_h) {
  if (src_w <= 0 || src_h <= 0 || out_w <= 0 || out_h <= 0) return {0, 0, 0, 0};
  // Compare the shapes exactly: out_w / out_h against src_w / src_h, cross-multiplied.
  const int64_t wide = int64_t{out_w} * src_h;
  // 640x480 in 1366x768 compares 1366 * 480 = 655680 with 768 * 640 = 491520: height is the limit,
  // the width is 491520 / 480 = 1024 and x is 171. The products are 64-bit because two large ints
  // can overflow 32.
  const int64_t tall = int64_t{out_h} * src_w;
  // Bars left and right when the height is the limit, else above and below.
  const int w = wide >= tall ? static_cast<int>(int64_t{out_h} * src_w / src_h) : out_w;
  const int h = wide >= tall ? out_h : static_cast<int>(int64_t{out_w} * src_h / src_w);
  // The division rounds down, so a drawable 1 pixel wide gives h = 480 / 640 = 0.
  if (w == 0 || h == 0) return {0, 0, 0, 0};
  return Centred(w, h, out_w, out_h);
}

PixelRect AutoRect(int src_w, int src_h, int out_w, int out_h) {
  const PixelRect whole = IntegerRect(src_w, src_h, out_w, out_h);
  const PixelRect fit = FitRect(src_w, src_h, out_w, out_h);
  // Four fifths without fractions: at 1920x1080, 1280 * 5 = 6400 against 1440 * 4 = 5760 keeps the
  // multiple; at 1280x720, 640 * 5 = 3200 against 960 * 4 = 3840 takes the fit. Two empty
  // rectangles compare equal, and the result is empty too.
  return int64_t{whole.w} * 5 >= int64_t{fit.w} * 4 ? whole : fit;
}

PixelRect PictureRect(settings::Scale scale, int src_w, int src_h, int out_w, int out_h) {
  switch (scale) {
    case settings::Scale::Integer: return IntegerRect(src_w, src_h, out_w, out_h);
    case settings::Scale::Fit: return FitRect(src_w, src_h, out_w, out_h);
    case settings::Scale::Auto: break;
  }
  // Auto leaves the switch to get here, as would a value outside the enumeration.
  return AutoRect(src_w, src_h, out_w, out_h);
}

settings::Scale NextScale(settings::Scale scale) {
  switch (scale) {
    case settings::Scale::Auto: return settings::Scale::Integer;
    case settings::Scale::Integer: return settings::Scale::Fit;
    case settings::Scale::Fit: break;
  }
  return settings::Scale::Auto;
}

const char* ScaleName(settings::Scale scale) {
  switch (scale) {
    case settings::Scale::Integer: return "integer";
    case settings::Scale::Fit: return "fit";
    case settings::Scale::Auto: break;
  }
  return "auto";
}

int PrescaleMultiple(int src_w, const PixelRect& fit) {
  if (src_w <= 0) return 1;
  // A fit 1024 wide over 640 is 1.6 and gives 2. Halves round up, so 960 gives 2 as well; an empty
  // fit gives 0, which the next line raises to 1.
  const int nearest = static_cast<int>(std::lround(static_cast<double>(fit.w) / src_w));
  return std::max(1, nearest);
}

int InitialWindowMultiple(int src_w, int src_h, int desk_w, int desk_h) {
  if (src_w <= 0 || src_h <= 0) return 1;
  // Multiplied before dividing, so only the final fraction is lost: a 1920x1080 desktop leaves
  // 1728x972, room for 640x480 twice.
  const int64_t room_w = int64_t{desk_w} * 9 / 10;
  const int64_t room_h = int64_t{desk_h} * 9 / 10;
  const int64_t multiple = std::min(room_w / src_w, room_h / src_h);
  return static_cast<int>(std::max<int64_t>(1, multiple));
}

int BarRects(const PixelRect& picture, int out_w, int out_h, PixelRect bars[4]) {
  // Full-width bands above and below, then the sides between them.
  const PixelRect candidates[] = {{0, 0, out_w, picture.y},
                                  {0, picture.y + picture.h, out_w, out_h - picture.y - picture.h},
                                  {0, picture.y, picture.x, picture.h},
                                  {picture.x + picture.w, picture.y, out_w - picture.x - picture.w, picture.h}};
  int count = 0;
  for (const PixelRect& bar : candidates) {
    // Skipping bands of no size keeps bars packed from index 0. For an empty picture at (0, 0) the
    // second candidate alone remains and covers the whole drawable.
    if (bar.w > 0 && bar.h > 0) bars[count++] = bar;
  }
  return count;
}

SourcePoint ToSource(const PixelRect& picture, int src_w, int src_h, int out_x, int out_y) {
  // An empty picture has no pixel to map to, and its size would be a zero divisor below.
  if (picture.w <= 0 || picture.h <= 0) return {0, 0};
  auto map = [](int offset, int size, int src) {
    // With a picture 1280 wide at x = 320 and a source of 640, out_x 100 gives 0 here, 1599 gives
    // 1279 * 640 / 1280 = 639, and 1700 gives 690, cut to 639.
    if (offset < 0) return 0;
    const int64_t at = int64_t{offset} * src / size;
    return static_cast<int>(std::min<int64_t>(at, src - 1));
  };
  return {map(out_x - picture.x, picture.w, src_w), map(out_y - picture.y, picture.h, src_h)};
}

}  // namespace video
