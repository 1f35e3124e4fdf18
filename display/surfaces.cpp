// The DirectDraw object and the eight surfaces, each in one process-wide pointer.
#include "display/surfaces.h"

LPDIRECTDRAW DirectDrawObject = nullptr;

LPDIRECTDRAWSURFACE PrimarySurface = nullptr;
LPDIRECTDRAWSURFACE BackBuffer = nullptr;
LPDIRECTDRAWSURFACE VideoBuffer = nullptr;
LPDIRECTDRAWSURFACE SpriteSurface = nullptr;
LPDIRECTDRAWSURFACE FontSurface = nullptr;
LPDIRECTDRAWSURFACE ScrollSurface1 = nullptr;
LPDIRECTDRAWSURFACE ScrollSurface2 = nullptr;
LPDIRECTDRAWSURFACE PatternSurface = nullptr;
