// The peer: the same frame composed as a developer would write it directly on SDL2,
// with 8-bit surfaces sharing one palette. SDL_FillRect for the fills, SDL_BlitSurface
// for the copies (the surface's colour key switched on for the keyed ones), the flip
// as the swap of the two screen surfaces, and SDL_BlitSurface into an ARGB8888
// surface for the 32-bit picture.
#pragma once

#include <cstdint>
#include <string>

#include "bench/frame_ops.h"
#include "ddraw/access.h"

namespace bench {

// Surfaces as large as the demo's, holding the same pixels; key[s] is each source's
// colour key, -1 for none. False with SDL's reason when a surface can't be made.
bool SetUpSdl(const ddraw::PixelView (&start)[kSurfaceCount], const int (&key)[kSurfaceCount],
              const PALETTEENTRY* palette, std::string* error);
void TearDownSdl();

// One frame; with stage_ns given, each stage's nanoseconds are added there.
void SdlFrame(const FrameOps& ops, int64_t* stage_ns = nullptr);

ddraw::PixelView SdlPixels(SurfaceId surface);
// The 32-bit picture of the last flip, 640x480, 0xAARRGGBB.
const uint32_t* SdlPicture();

}  // namespace bench
