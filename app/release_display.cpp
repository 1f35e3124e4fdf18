// ReleaseDisplay: gives the display back at shutdown.
#include <ddraw.h>

#include "app/shell.h"
#include "display/surfaces.h"

// The back buffer belongs to the primary's flipping chain; every other surface and
// the palette belong to the DirectDraw object, whose release frees them.
void ReleaseDisplay() {
  if (!DirectDrawObject) return;
  if (PrimarySurface) {
    PrimarySurface->Release();
    PrimarySurface = nullptr;
  }
  DirectDrawObject->Release();
  DirectDrawObject = nullptr;
}
