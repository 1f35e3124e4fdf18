// Where the 640x480 picture goes in a window of any size: nearest-neighbour, square
// pixels, 4:3 kept, centred on black. Pure arithmetic on pixel sizes, so HiDPI needs
// nothing but the real size of the drawable.
#pragma once

#include "settings/settings.h"

namespace video {

struct PixelRect {
  int x;
  int y;
  int w;
  int h;
  bool operator==(const PixelRect&) const = default;
  // No pixel to draw: a drawable too narrow or too low for one row of the picture.
  bool Empty() const { return w <= 0 || h <= 0; }
};

// The largest whole multiple of the source that fits the drawable, centred, so every
// source pixel becomes an equal block. A drawable smaller than the source gets the
// fit rectangle instead: a picture that fits beats one cut off.
PixelRect IntegerRect(int src_w, int src_h, int out_w, int out_h);

// The largest rectangle of the source's shape that fits the drawable, centred; none
// ({0, 0, 0, 0}) when that has no row or no column (a drawable 1 pixel wide).
PixelRect FitRect(int src_w, int src_h, int out_w, int out_h);

// QUIB_SCALE=auto: the whole multiple while it is at least four fifths as wide as the
// fit, else the fit. Whole multiples keep every source pixel an equal block, worth a
// little less size; at 1366x768, 1280x720, 1280x800 and 1600x900 the only multiple is
// 1, under two thirds of the fit, and the fit wins, while at 1920x1080 and 3840x2160
// the multiple is 8/9 of the fit and at 2560x1440 all of it.
PixelRect AutoRect(int src_w, int src_h, int out_w, int out_h);

// The picture rectangle for a scale setting.
PixelRect PictureRect(settings::Scale scale, int src_w, int src_h, int out_w, int out_h);

// The scale the scale key goes on to: auto, integer, fit, and round again.
settings::Scale NextScale(settings::Scale scale);
// "auto", "integer" or "fit".
const char* ScaleName(settings::Scale scale);

// The whole multiple a fit picture is first enlarged to with sharp pixels before the
// one smooth step to its final size: the multiple nearest to the final scale, at
// least 1. When the fit is itself that multiple the smooth step changes nothing.
int PrescaleMultiple(int src_w, const PixelRect& fit);

// The largest whole multiple of the source that fits comfortably on a desktop of the
// given usable size: a tenth is left for panels and window frames. At least 1.
int InitialWindowMultiple(int src_w, int src_h, int desk_w, int desk_h);

// The black bars around a picture in a drawable: up to four rectangles that cover the
// drawable but for the picture, none of no size. Returns how many.
int BarRects(const PixelRect& picture, int out_w, int out_h, PixelRect bars[4]);

struct SourcePoint {
  int x;
  int y;
};

// The source pixel under a point of the drawable, for mouse messages. Points over the
// black bars map to the nearest edge pixel: the picture is all the window there is.
SourcePoint ToSource(const PixelRect& picture, int src_w, int src_h, int out_x, int out_y);

}  // namespace video
