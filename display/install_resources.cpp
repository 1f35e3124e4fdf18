// The two set-up steps that bring the bitmaps in: the display palette from the logo's
// colour table, then the logo and the glyph sheet into their surfaces.
#include <windows.h>

#include "display/bitmap_loaders.h"
#include "display/init_display.h"
#include "display/surfaces.h"

int InstallPalette(HWND window) {
  // Bitmap 123, the logo, carries the colour table of the display.
  LPDIRECTDRAWPALETTE palette = LoadBitmapPalette(DirectDrawObject, MAKEINTRESOURCE(123));
  if (!palette) return 0;
  // The primary surface holds the palette from here on; it goes with DirectDrawObject.
  if (PrimarySurface->SetPalette(palette) >= 0) return 1;
  MessageBoxA(window, "Set palette failed", "Quib Is Best", MB_OK);
  return 0;
}

int LoadSurfaceBitmaps(HWND) {
  const HRESULT sprite = LoadBitmapToSurface(SpriteSurface, MAKEINTRESOURCE(123));
  // The glyph sheet is loaded whatever became of the logo.
  const HRESULT font = LoadBitmapToSurface(FontSurface, MAKEINTRESOURCE(122));
  return sprite == 0 && font == 0;
}
