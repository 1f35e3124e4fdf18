/*
 * Keeps one set of 8-bit SDL surfaces in arrays indexed by surface id and composes frames on them
 * by handing RunPeerFrame three callbacks: one operation, the flip and the 32-bit lookup. SetUpSdl
 * has to succeed before a frame is run or pixels are read. TearDownSdl also clears up after a
 * set-up that stopped halfway.
 */
#include "bench/sdl_frame.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "bench/peer_frame.h"

namespace bench {
namespace {

SDL_Surface* surfaces[kSurfaceCount] = {};
// What SDL was last told about each surface's key; KeyFor compares against it, so nothing else may
// change a key.
bool key_on[kSurfaceCount] = {};
int keys[kSurfaceCount] = {};
SDL_Palette* palette = nullptr;
SDL_Surface* picture = nullptr;

// A reference to the slot, so Flip can exchange the pointers themselves.
SDL_Surface*& Of(SurfaceId id) { return surfaces[static_cast<int>(id)]; }

// Right and bottom are exclusive: left 10 and right 30 give a width of 20.
SDL_Rect ToSdl(const RECT& r) { return SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// A developer's SDL code switches the key only when the next blit needs the other
// setting: SDL rebuilds its blit map on every change.
void KeyFor(SurfaceId id, bool keyed) {
  const int i = static_cast<int>(id);
  if (key_on[i] == keyed) return;
  SDL_SetColorKey(surfaces[i], keyed ? SDL_TRUE : SDL_FALSE, static_cast<Uint32>(keys[i]));
  key_on[i] = keyed;
}

void Do(const Op& op) {
  // A local copy, since SDL_BlitSurface writes the clipped rectangle back into its destination
  // argument.
  SDL_Rect dest = ToSdl(op.dest);
  if (op.kind == Op::Kind::Fill) {
    SDL_FillRect(Of(op.target), &dest, op.colour);
    return;
  }
  SDL_Rect source = ToSdl(op.source_rect);
  KeyFor(op.source, op.kind == Op::Kind::KeyedCopy);
  // SDL takes the size from the source rectangle and only the position from dest, so nothing is
  // scaled.
  SDL_BlitSurface(Of(op.source), &source, Of(op.target), &dest);
}

void Flip() { std::swap(Of(SurfaceId::Front), Of(SurfaceId::Back)); }

void Lookup() { SDL_BlitSurface(Of(SurfaceId::Front), nullptr, picture, nullptr); }

bool Failed(const char* call, std::string* error) {
  *error = std::string(call) + ": " + SDL_GetError();
  return false;
}

}  // namespace

bool SetUpSdl(const ddraw::PixelView (&start)[kSurfaceCount], const int (&key)[kSurfaceCount],
              const PALETTEENTRY* entries, std::string* error) {
  palette = SDL_AllocPalette(256);
  if (!palette) return Failed("SDL_AllocPalette", error);
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = SDL_Color{entries[i].peRed, entries[i].peGreen, entries[i].peBlue, SDL_ALPHA_OPAQUE};
  }
  SDL_SetPaletteColors(palette, colours, 0, 256);
  for (int i = 0; i < kSurfaceCount; ++i) {
    const ddraw::PixelView& view = start[i];
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, view.width, view.height, 8, SDL_PIXELFORMAT_INDEX8);
    if (!s) return Failed("SDL_CreateRGBSurfaceWithFormat", error);
    // The surface takes its own reference to the shared palette, so freeing order in TearDownSdl
    // doesn't matter.
    SDL_SetSurfacePalette(s, palette);
    // Row by row, because the two pitches may differ.
    for (int y = 0; y < view.height; ++y) {
      std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, view.pixels + y * view.pitch,
                  static_cast<size_t>(view.width));
    }
    surfaces[i] = s;
    keys[i] = key[i];
    key_on[i] = false;
  }
  picture = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!picture) return Failed("SDL_CreateRGBSurfaceWithFormat", error);
  return true;
}

void TearDownSdl() {
  for (SDL_Surface*& s : surfaces) {
    SDL_FreeSurface(s);
    s = nullptr;
  }
  SDL_FreeSurface(picture);
  picture = nullptr;
  SDL_FreePalette(palette);
  palette = nullptr;
}

void SdlFrame(const FrameOps& ops, int64_t* stage_ns) { RunPeerFrame(ops, stage_ns, Do, Flip, Lookup); }

// The view points into the surface itself; after a flip the same id gives the other screen
// surface.
ddraw::PixelView SdlPixels(SurfaceId id) {
  SDL_Surface* s = Of(id);
  return ddraw::PixelView{static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch};
}

const uint32_t* SdlPicture() { return static_cast<const uint32_t*>(picture->pixels); }

}  // namespace bench
