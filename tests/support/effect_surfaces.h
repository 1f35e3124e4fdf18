// The demo's offscreen surfaces for tests of the effects, made as the set-up makes
// them (system memory, source colour key 33) and set into the process-wide variables,
// with a plain 640x480 offscreen surface standing in for BackBuffer so that no display
// mode is needed. Everything is released, and the variables put back to null, when
// the object goes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <ddraw.h>

namespace testing_support {

class EffectSurfaces {
 public:
  EffectSurfaces();
  ~EffectSurfaces();
  EffectSurfaces(const EffectSurfaces&) = delete;
  EffectSurfaces& operator=(const EffectSurfaces&) = delete;

  // False when any surface could not be made (the test should stop).
  bool ok() const { return ok_; }
  LPDIRECTDRAW direct_draw() const { return direct_draw_; }

 private:
  LPDIRECTDRAW direct_draw_ = nullptr;
  bool ok_ = false;
};

// The surface's pixels row by row, width x height, without padding.
std::vector<uint8_t> SurfacePixels(LPDIRECTDRAWSURFACE surface);
// Sets every pixel of the surface, bypassing the blitter (tests prepare contents).
void FillSurfacePixels(LPDIRECTDRAWSURFACE surface, uint8_t index);
// Sets every pixel (x, y) of the surface to picture(x, y), bypassing the blitter.
void PaintSurfacePixels(LPDIRECTDRAWSURFACE surface, const std::function<uint8_t(int x, int y)>& picture);

}  // namespace testing_support
