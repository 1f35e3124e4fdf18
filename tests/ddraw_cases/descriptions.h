// The records the DirectDraw cases and quib's own DirectDraw tests fill alike, from
// the published interfaces alone: an offscreen surface's description, the demo's
// flipping primary's, and a colour fill's effects.
#pragma once

#include "ddraw.h"

namespace ddcases {

// An offscreen surface in system memory, with a source key when key_low >= 0 (one
// index, or key_low to key_high).
inline DDSURFACEDESC OffscreenDesc(int width, int height, int key_low = -1, int key_high = -1) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  if (key_low >= 0) {
    desc.dwFlags |= DDSD_CKSRCBLT;
    desc.ddckCKSrcBlt.dwColorSpaceLowValue = static_cast<DWORD>(key_low);
    desc.ddckCKSrcBlt.dwColorSpaceHighValue = static_cast<DWORD>(key_high < 0 ? key_low : key_high);
  }
  return desc;
}

// The primary with one back buffer, as the demo asks for it.
inline DDSURFACEDESC FlippingPrimaryDesc() {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
  desc.dwBackBufferCount = 1;
  return desc;
}

// A colour fill's effects record, of its own size.
inline DDBLTFX FillFx(DWORD colour) {
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = colour;
  return fx;
}

}  // namespace ddcases
