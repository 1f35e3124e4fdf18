// The layer's own view of DirectDraw objects: pixel access for device contexts, the
// outputs and tests. The demo never sees this; it moves pixels only by blits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ddraw.h"

namespace ddraw {

struct PixelView {
  uint8_t* pixels;  // null for a surface that isn't one of ours
  int width;
  int height;
  int pitch;
};

// The surface's pixels, or a null view when the pointer is no live surface.
PixelView Pixels(IDirectDrawSurface* surface);

// The 256 entries of the palette set on the surface, or null when none is set.
const PALETTEENTRY* PaletteEntries(IDirectDrawSurface* surface);

// Surfaces and palettes alive now, over all DirectDraw objects.
size_t LiveSurfaceCount();
size_t LivePaletteCount();
// DirectDraw objects alive now.
size_t LiveObjectCount();

}  // namespace ddraw
