// The display's set-up, called once by WinMain.
#pragma once

#include <ddraw.h>
#include <windows.h>

// Brings the display up, once: window, DirectDraw, exclusive 640x480x8, the surface
// set, the palette, the bitmaps and the effects. 1 on success; 0 with the failing
// step's message in ErrorText.
int InitDisplay(HINSTANCE instance, int show_command);
// One of the six offscreen surfaces: system memory, source colour key 33, only the
// size given. The result of IDirectDraw::CreateSurface.
HRESULT CreateOffscreenSurface(DWORD width, DWORD height, LPDIRECTDRAWSURFACE* surface);
// The display palette from bitmap 123, set on PrimarySurface. 1 or 0.
int InstallPalette(HWND window);
// The logo into SpriteSurface and the glyph sheet into FontSurface. 1 or 0.
int LoadSurfaceBitmaps(HWND window);
