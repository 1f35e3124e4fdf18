// The bitmap and palette loaders: resources or .bmp files into surfaces and a palette.
#pragma once

#include <cstdint>

#include <ddraw.h>
#include <windows.h>

// Loads a bitmap resource of the executable (or, failing that, a .bmp file of that
// name) into the surface. DD_OK, E_FAIL when no bitmap was found, else the copy's code.
HRESULT LoadBitmapToSurface(LPDIRECTDRAWSURFACE surface, LPCSTR name);
// Copies a GDI bitmap into the whole surface from the bitmap's (x, y).
HRESULT CopyBitmapToSurface(LPDIRECTDRAWSURFACE surface, HBITMAP bitmap, int32_t x, int32_t y);
// A 256-entry palette from a bitmap's colour table over the default 3-3-2 ramp; null
// name: the ramp alone. Null only when the palette can't be created.
LPDIRECTDRAWPALETTE LoadBitmapPalette(LPDIRECTDRAW direct_draw, LPCSTR name);
