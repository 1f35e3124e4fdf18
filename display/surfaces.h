// The surface set and the DirectDraw object, created by InitDisplay and alive until
// ReleaseDisplay.
#pragma once

#include <ddraw.h>

extern LPDIRECTDRAW DirectDrawObject;

extern LPDIRECTDRAWSURFACE PrimarySurface;
extern LPDIRECTDRAWSURFACE BackBuffer;
extern LPDIRECTDRAWSURFACE VideoBuffer;     // 640x480: every frame is composed here
extern LPDIRECTDRAWSURFACE SpriteSurface;   // 256x148: the logo
extern LPDIRECTDRAWSURFACE FontSurface;     // 320x200: the glyph sheet
extern LPDIRECTDRAWSURFACE ScrollSurface1;  // 640x32: the bottom scroller's strip
extern LPDIRECTDRAWSURFACE ScrollSurface2;  // 640x32: the top scroller's strip
extern LPDIRECTDRAWSURFACE PatternSurface;  // 640x200: row i holds dashes i pixels long

// Palette index 33: the transparent colour of every offscreen surface.
constexpr DWORD ColourKey = 33;
