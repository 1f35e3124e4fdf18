// CreatePen: cosmetic pens one pixel wide, solid or null.
#include "gdi/pen.h"

// Cosmetic pens one pixel wide: PS_SOLID draws, PS_NULL draws nothing. Width 0 means
// one pixel, as in GDI. Wider pens and the other styles are not supported and give a
// null handle, GDI's failure result, rather than a thin solid line in disguise.
HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
  if (style != PS_SOLID && style != PS_NULL) return nullptr;
  if (width < 0 || width > 1) return nullptr;
  return static_cast<HPEN>(gdi::Register(new gdi::Pen(style, colour)));
}
