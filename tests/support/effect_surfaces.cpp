/*
 * Creates the surfaces the effects use and publishes them through process-wide pointers for as
 * long as an EffectSurfaces object lives. One table of variables and sizes drives both the
 * constructor and the destructor, so the pointers that get set are the ones that get cleared.
 * Because the pointers are shared, two such objects alive together would overwrite each other's
 * surfaces.
 */
#include "support/effect_surfaces.h"

#include <cstring>

#include "ddraw/access.h"
#include "display/init_display.h"
#include "display/surfaces.h"

namespace testing_support {
namespace {

struct SurfaceSlot {
  LPDIRECTDRAWSURFACE* variable;
  DWORD width;
  DWORD height;
};

// The set-up's order, then the stand-in back buffer.
const SurfaceSlot kSlots[] = {
    {&SpriteSurface, 256, 148}, {&FontSurface, 320, 200},    {&VideoBuffer, 640, 480}, {&ScrollSurface1, 640, 32},
    {&ScrollSurface2, 640, 32}, {&PatternSurface, 640, 200}, {&BackBuffer, 640, 480},
};

}  // namespace

EffectSurfaces::EffectSurfaces() {
  if (DirectDrawCreate(nullptr, &direct_draw_, nullptr) != DD_OK) {
    direct_draw_ = nullptr;
    return;
  }
  // CreateOffscreenSurface is passed no DirectDraw object, so the shared pointer is set before the
  // loop calls it.
  DirectDrawObject = direct_draw_;
  ok_ = true;
  for (const SurfaceSlot& slot : kSlots) {
    *slot.variable = nullptr;
    // After the first failure the && skips further creation, but the loop still runs on so that
    // the remaining variables become null.
    ok_ = ok_ && CreateOffscreenSurface(slot.width, slot.height, slot.variable) >= 0 && *slot.variable;
  }
}

EffectSurfaces::~EffectSurfaces() {
  // The DirectDraw object frees every surface made through it.
  for (const SurfaceSlot& slot : kSlots) *slot.variable = nullptr;
  if (direct_draw_) direct_draw_->Release();
  DirectDrawObject = nullptr;
}

std::vector<uint8_t> SurfacePixels(LPDIRECTDRAWSURFACE surface) {
  const ddraw::PixelView view = ddraw::Pixels(surface);
  std::vector<uint8_t> pixels(static_cast<size_t>(view.width) * view.height);
  for (int y = 0; y < view.height; ++y) {
    std::memcpy(&pixels[static_cast<size_t>(y) * view.width], view.pixels + static_cast<ptrdiff_t>(y) * view.pitch,
                view.width);
  }
  return pixels;
}

void FillSurfacePixels(LPDIRECTDRAWSURFACE surface, uint8_t index) {
  const ddraw::PixelView view = ddraw::Pixels(surface);
  for (int y = 0; y < view.height; ++y) {
    // Only width bytes are set; the bytes between width and pitch stay as they were.
    std::memset(view.pixels + static_cast<ptrdiff_t>(y) * view.pitch, index, view.width);
  }
}

void PaintSurfacePixels(LPDIRECTDRAWSURFACE surface, const std::function<uint8_t(int x, int y)>& picture) {
  const ddraw::PixelView view = ddraw::Pixels(surface);
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) view.pixels[static_cast<ptrdiff_t>(y) * view.pitch + x] = picture(x, y);
  }
}

}  // namespace testing_support
