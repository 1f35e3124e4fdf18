// ColourFill: one palette index over a rectangle, as one colour-fill blit.
#include "display/colour_fill.h"

#include <cstring>

HRESULT ColourFill(LPDIRECTDRAWSURFACE surface, DWORD colour, LONG left, LONG top, LONG right, LONG bottom) {
  DDBLTFX fx;
  std::memset(&fx, 0, sizeof fx);
  fx.dwSize = sizeof fx;
  fx.dwFillColor = colour;
  RECT rect = {left, top, right, bottom};
  return surface->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}
