// The shared colour fill of every surface.
#pragma once

#include <ddraw.h>

// Fills the rectangle left, top, right, bottom (right and bottom exclusive) of the
// surface with one palette index; returns the blit's result.
HRESULT ColourFill(LPDIRECTDRAWSURFACE surface, DWORD colour, LONG left, LONG top, LONG right, LONG bottom);
