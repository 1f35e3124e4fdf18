// Pens of the layer's GDI: what LineTo needs to know about the selected pen.
#pragma once

#include "gdi/objects.h"

namespace gdi {

struct Pen : GdiObject {
  Pen(int pen_style, COLORREF pen_colour) : GdiObject(Kind::Pen), style(pen_style), colour(pen_colour) {}
  const int style;        // PS_SOLID or PS_NULL
  const COLORREF colour;  // matched to the target's colours when a line is drawn
};

}  // namespace gdi
