// The registry of live DirectDraw objects, and the layer's own view of them.
#include <unordered_set>

#include "ddraw/access.h"
#include "ddraw/objects.h"

namespace ddraw {
namespace {

// Keyed by the published interface pointer: a lookup never casts a pointer that is
// not one of ours.
template <class Interface>
std::unordered_set<Interface*>& Live() {
  static std::unordered_set<Interface*> live;
  return live;
}

}  // namespace

void Register(Surface* surface) { Live<IDirectDrawSurface>().insert(surface); }
void Register(Palette* palette) { Live<IDirectDrawPalette>().insert(palette); }
void Register(DirectDraw* object) { Live<IDirectDraw>().insert(object); }
void Unregister(Surface* surface) { Live<IDirectDrawSurface>().erase(surface); }
void Unregister(Palette* palette) { Live<IDirectDrawPalette>().erase(palette); }
void Unregister(DirectDraw* object) { Live<IDirectDraw>().erase(object); }

Surface* LiveSurface(IDirectDrawSurface* surface) {
  return Live<IDirectDrawSurface>().contains(surface) ? static_cast<Surface*>(surface) : nullptr;
}

Palette* LivePalette(IDirectDrawPalette* palette) {
  return Live<IDirectDrawPalette>().contains(palette) ? static_cast<Palette*>(palette) : nullptr;
}

PixelView Pixels(IDirectDrawSurface* surface) {
  const Surface* s = LiveSurface(surface);
  if (!s) return PixelView{nullptr, 0, 0, 0};
  return PixelView{s->Pixels(), s->width, s->height, s->pitch};
}

const PALETTEENTRY* PaletteEntries(IDirectDrawSurface* surface) {
  const Surface* s = LiveSurface(surface);
  return s && s->palette() ? s->palette()->Entries() : nullptr;
}

size_t LiveSurfaceCount() { return Live<IDirectDrawSurface>().size(); }
size_t LivePaletteCount() { return Live<IDirectDrawPalette>().size(); }
size_t LiveObjectCount() { return Live<IDirectDraw>().size(); }

}  // namespace ddraw
