// IDirectDraw: the display's cooperation and mode, and the factory of surfaces and
// palettes.
//
// The layer has one display, 8-bit palettised, and one mode that can be set:
// 640x480x8, taken from the active video output on behalf of the exclusive window.
// Until it is set the display mode is the desktop's size. The object owns every
// surface and palette made through it; releasing its last reference frees them all,
// whatever their counts, and gives the display back.
#include <algorithm>
#include <cstring>

#include "ddraw/objects.h"
#include "user/window_manager.h"
#include "video/output.h"
#include "winuser.h"

namespace ddraw {
namespace {

// The one object holding the display exclusively, if any.
DirectDraw* exclusive_owner = nullptr;

constexpr DWORD kModeWidth = 640;
constexpr DWORD kModeHeight = 480;
constexpr DWORD kModeBits = 8;

// Sides beyond this are refused as nonsense; surfaces beyond the byte cap as too large.
constexpr DWORD kMaxSide = 16384;
constexpr uint64_t kMaxSurfaceBytes = uint64_t{64} << 20;

constexpr DWORD kDescFlags =
    DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_BACKBUFFERCOUNT | DDSD_PIXELFORMAT | DDSD_CKSRCBLT;
constexpr DWORD kMemoryCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;
constexpr DWORD kCreateCaps =
    DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | kMemoryCaps;
constexpr DWORD kSurfaceCaps = kCreateCaps | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE;

bool IsPaletteIndexed8(const DDPIXELFORMAT& format) {
  return format.dwSize == sizeof format && (format.dwFlags & DDPF_PALETTEINDEXED8) && format.dwRGBBitCount == 8;
}

void FillCaps(DDCAPS* caps) {
  std::memset(caps, 0, sizeof *caps);
  caps->dwSize = sizeof *caps;
  caps->dwCaps = DDCAPS_BLT | DDCAPS_BLTCOLORFILL | DDCAPS_COLORKEY | DDCAPS_PALETTE;
  // A source key may be one index or a range of them (DDCKEY_COLORSPACE).
  caps->dwCKeyCaps = DDCKEYCAPS_SRCBLT | DDCKEYCAPS_SRCBLTCLRSPACE;
  caps->dwPalCaps = DDPCAPS_8BIT | DDPCAPS_ALLOW256;
  caps->ddsOldCaps.dwCaps = kSurfaceCaps;
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

DirectDraw::DirectDraw() { Register(this); }

ULONG DirectDraw::AddRef() { return ++refs_; }

// At 0 every surface and palette made through the object is freed, the mode it set is
// given back and the display is free for another object.
ULONG DirectDraw::Release() {
  const ULONG left = --refs_;
  if (left != 0) return left;
  while (!surfaces_.empty()) surfaces_.back()->Destroy();  // surfaces first: they hold palettes
  while (!palettes_.empty()) palettes_.back()->Destroy();
  LeaveExclusive();
  Unregister(this);
  delete this;
  return 0;
}

Palette* DirectDraw::DisplayPalette() const { return primary_ ? primary_->palette() : nullptr; }

void DirectDraw::Forget(Surface* surface) {
  Erase(surfaces_, surface);
  if (primary_ == surface) primary_ = nullptr;
}

void DirectDraw::Forget(Palette* palette) { Erase(palettes_, palette); }

void DirectDraw::LeaveExclusive() {
  if (mode_set_) video::ActiveOutput().RestoreMode();
  mode_set_ = false;
  if (exclusive_owner == this) exclusive_owner = nullptr;
}

void DirectDraw::ModeSize(int* width, int* height) {
  if (mode_set_) {
    *width = kModeWidth;
    *height = kModeHeight;
  } else {
    video::ActiveOutput().ScreenSize(width, height);
  }
}

// SetCooperativeLevel: DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN for a live window, or
// DDSCL_NORMAL (which gives back an exclusive hold and its mode); DDSCL_ALLOWREBOOT,
// DDSCL_NOWINDOWCHANGES and DDSCL_ALLOWMODEX may be added.
//   DD_OK
//   DDERR_INVALIDPARAMS            for other combinations or no window for exclusive mode
//   DDERR_EXCLUSIVEMODEALREADYSET  while another object holds the display
HRESULT DirectDraw::SetCooperativeLevel(HWND hWnd, DWORD dwFlags) {
  return Faultable(FaultOp::SetCooperativeLevel, [&] { return DoSetCooperativeLevel(hWnd, dwFlags); });
}

HRESULT DirectDraw::DoSetCooperativeLevel(HWND window, DWORD flags) {
  constexpr DWORD kOptional = DDSCL_ALLOWREBOOT | DDSCL_NOWINDOWCHANGES | DDSCL_ALLOWMODEX;
  const DWORD level = flags & ~kOptional;
  if (level == DDSCL_NORMAL) {
    LeaveExclusive();
  } else if (level == (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) {
    if (!IsWindow(window)) return DDERR_INVALIDPARAMS;
    if (exclusive_owner && exclusive_owner != this) return DDERR_EXCLUSIVEMODEALREADYSET;
    exclusive_owner = this;
  } else {
    return DDERR_INVALIDPARAMS;
  }
  window_ = window;
  level_ = flags;
  return DD_OK;
}

// SetDisplayMode: 640x480x8 only, in exclusive mode; the video output takes the display
// for the exclusive window. DD_OK; DDERR_NOEXCLUSIVEMODE without exclusive mode;
// DDERR_INVALIDMODE for any other mode; the output's error when it refuses.
HRESULT DirectDraw::SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP) {
  return Faultable(FaultOp::SetDisplayMode, [&] { return DoSetDisplayMode(dwWidth, dwHeight, dwBPP); });
}

HRESULT DirectDraw::DoSetDisplayMode(DWORD width, DWORD height, DWORD bpp) {
  if (exclusive_owner != this) return DDERR_NOEXCLUSIVEMODE;
  if (width != kModeWidth || height != kModeHeight || bpp != kModeBits) return DDERR_INVALIDMODE;
  const user::Window* record = user::LookupWindow(window_);
  const HRESULT result =
      video::ActiveOutput().SetMode(window_, record ? record->title.c_str() : "", kModeWidth, kModeHeight);
  if (FAILED(result)) return result;
  mode_set_ = true;
  return DD_OK;
}

// RestoreDisplayMode: gives back the mode this object set, if any. DD_OK.
HRESULT DirectDraw::RestoreDisplayMode() {
  if (mode_set_) video::ActiveOutput().RestoreMode();
  mode_set_ = false;
  return DD_OK;
}

// GetDisplayMode: the mode's size, pitch and 8-bit palette-indexed format.
//   DD_OK
//   DDERR_INVALIDPARAMS  for null or a dwSize other than that of DDSURFACEDESC
HRESULT DirectDraw::GetDisplayMode(LPDDSURFACEDESC lpDDSurfaceDesc) {
  if (!lpDDSurfaceDesc || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  int width = 0, height = 0;
  ModeSize(&width, &height);
  DDSURFACEDESC& desc = *lpDDSurfaceDesc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.lPitch = width;
  desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  desc.ddpfPixelFormat.dwFlags = DDPF_PALETTEINDEXED8 | DDPF_RGB;
  desc.ddpfPixelFormat.dwRGBBitCount = kModeBits;
  return DD_OK;
}

// WaitForVerticalBlank: DDWAITVB_BLOCKBEGIN, without an event. The layer's display has
// no beam of its own: pictures reach the output only at Flip, which is paced there, so
// the blank has always begun.
//   DD_OK
//   DDERR_INVALIDPARAMS  for an event
//   DDERR_UNSUPPORTED    for other flags
HRESULT DirectDraw::WaitForVerticalBlank(DWORD dwFlags, HANDLE hEvent) {
  if (hEvent) return DDERR_INVALIDPARAMS;
  if (dwFlags != DDWAITVB_BLOCKBEGIN) return DDERR_UNSUPPORTED;
  return DD_OK;
}

// GetCaps: the same capabilities for the driver and the emulation: blits, colour fills,
// source colour keys, 8-bit palettes.
//   DD_OK
//   DDERR_INVALIDPARAMS  when both records are null or one has a dwSize other than 380 (then
//                        neither is written)
HRESULT DirectDraw::GetCaps(LPDDCAPS lpDDDriverCaps, LPDDCAPS lpDDHELCaps) {
  return Faultable(FaultOp::GetCaps, [&] { return DoGetCaps(lpDDDriverCaps, lpDDHELCaps); });
}

HRESULT DirectDraw::DoGetCaps(LPDDCAPS driver, LPDDCAPS emulation) {
  if (!driver && !emulation) return DDERR_INVALIDPARAMS;
  for (const DDCAPS* caps : {driver, emulation}) {
    if (caps && caps->dwSize != sizeof(DDCAPS)) return DDERR_INVALIDPARAMS;
  }
  if (driver) FillCaps(driver);
  if (emulation) FillCaps(emulation);
  return DD_OK;
}

// CreateSurface: an offscreen surface (DDSD_WIDTH and DDSD_HEIGHT, 1 to 16384 each), or
// the primary (DDSCAPS_PRIMARYSURFACE, the size of the display mode), flipping with one
// back buffer under DDSCAPS_FLIP | DDSCAPS_COMPLEX and DDSD_BACKBUFFERCOUNT 1.
// DDSD_CKSRCBLT sets the source colour key; DDSD_PIXELFORMAT may only ask for 8-bit
// palette indices. Only the members the flags name are read.
//   DD_OK
//   DDERR_INVALIDPARAMS                for null pointers, a dwSize other than that of
//                                      DDSURFACEDESC, other flags, a missing or wrong size
//   CLASS_E_NOAGGREGATION              for an outer object
//   DDERR_INVALIDCAPS                  for caps the layer can't make
//   DDERR_INVALIDPIXELFORMAT
//   DDERR_UNSUPPORTED                  for more than one back buffer
//   DDERR_NOCOOPERATIVELEVELSET        for a primary
//   DDERR_PRIMARYSURFACEALREADYEXISTS  for a primary
//   DDERR_OUTOFMEMORY
HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC lpDDSurfaceDesc, LPDIRECTDRAWSURFACE* lplpDDSurface,
                                  IUnknown* pUnkOuter) {
  return Faultable(FaultOp::CreateSurface, [&]() -> HRESULT {
    if (!lpDDSurfaceDesc || !lplpDDSurface || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC))
      return DDERR_INVALIDPARAMS;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    Surface* surface = nullptr;
    if (const HRESULT hr = DoCreateSurface(*lpDDSurfaceDesc, &surface); FAILED(hr)) return hr;
    *lplpDDSurface = surface;
    return DD_OK;
  });
}

HRESULT DirectDraw::DoCreateSurface(const DDSURFACEDESC& desc, Surface** out) {
  if (desc.dwFlags & ~kDescFlags) return DDERR_INVALIDPARAMS;
  DWORD caps = (desc.dwFlags & DDSD_CAPS) ? desc.ddsCaps.dwCaps : DDSCAPS_OFFSCREENPLAIN;
  if ((caps & ~kCreateCaps) || (caps & kMemoryCaps) == kMemoryCaps) return DDERR_INVALIDCAPS;
  if ((desc.dwFlags & DDSD_PIXELFORMAT) && !IsPaletteIndexed8(desc.ddpfPixelFormat)) return DDERR_INVALIDPIXELFORMAT;
  if (caps & DDSCAPS_PRIMARYSURFACE) return CreatePrimary(desc, out);

  if ((caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX)) || (desc.dwFlags & DDSD_BACKBUFFERCOUNT)) return DDERR_INVALIDCAPS;
  if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
  if (desc.dwWidth == 0 || desc.dwHeight == 0 || desc.dwWidth > kMaxSide || desc.dwHeight > kMaxSide)
    return DDERR_INVALIDPARAMS;
  if (uint64_t{desc.dwWidth} * desc.dwHeight > kMaxSurfaceBytes) return DDERR_OUTOFMEMORY;
  if (!(caps & kMemoryCaps)) caps |= DDSCAPS_SYSTEMMEMORY;

  Surface* surface = Surface::Make(this, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), caps);
  if (!surface) return DDERR_OUTOFMEMORY;
  surfaces_.push_back(surface);
  if (desc.dwFlags & DDSD_CKSRCBLT) {
    surface->has_key = true;
    surface->key = desc.ddckCKSrcBlt;
  }
  *out = surface;
  return DD_OK;
}

HRESULT DirectDraw::CreatePrimary(const DDSURFACEDESC& desc, Surface** out) {
  const DWORD caps = desc.ddsCaps.dwCaps;
  if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
  if (primary_) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  if (desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;  // the mode gives the size
  const bool flipping = (caps & DDSCAPS_FLIP) != 0;
  const bool counted = (desc.dwFlags & DDSD_BACKBUFFERCOUNT) != 0;
  if (flipping != ((caps & DDSCAPS_COMPLEX) != 0) || flipping != counted) return DDERR_INVALIDCAPS;
  if (flipping && desc.dwBackBufferCount == 0) return DDERR_INVALIDCAPS;  // a flip with nothing to flip to
  if (flipping && desc.dwBackBufferCount > 1) return DDERR_UNSUPPORTED;

  int width = 0, height = 0;
  ModeSize(&width, &height);
  const DWORD memory = (caps & kMemoryCaps) ? caps & kMemoryCaps : DDSCAPS_VIDEOMEMORY;
  Surface* primary = Surface::Make(this, width, height, caps | memory | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE);
  if (!primary) return DDERR_OUTOFMEMORY;
  surfaces_.push_back(primary);
  if (flipping) {
    Surface* back = Surface::Make(this, width, height, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | memory);
    if (!back) {
      primary->Destroy();
      return DDERR_OUTOFMEMORY;
    }
    surfaces_.push_back(back);
    primary->back_buffer = back;  // its one reference is the chain's
    back->front = primary;
  }
  if (desc.dwFlags & DDSD_CKSRCBLT) {
    primary->has_key = true;
    primary->key = desc.ddckCKSrcBlt;
  }
  primary_ = primary;
  *out = primary;
  return DD_OK;
}

// CreatePalette: 256 entries under DDPCAPS_8BIT; entries 0 and 255 are black and white
// unless DDPCAPS_ALLOW256 gives them to the creator too.
//   DD_OK
//   DDERR_INVALIDPARAMS    for null pointers or no single size flag
//   CLASS_E_NOAGGREGATION  for an outer object
//   DDERR_UNSUPPORTED      for 4-bit palettes and other caps
HRESULT DirectDraw::CreatePalette(DWORD dwFlags, LPPALETTEENTRY lpColorTable, LPDIRECTDRAWPALETTE* lplpDDPalette,
                                  IUnknown* pUnkOuter) {
  return Faultable(FaultOp::CreatePalette, [&]() -> HRESULT {
    if (!lpColorTable || !lplpDDPalette) return DDERR_INVALIDPARAMS;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    Palette* palette = nullptr;
    if (const HRESULT hr = DoCreatePalette(dwFlags, lpColorTable, &palette); FAILED(hr)) return hr;
    *lplpDDPalette = palette;
    return DD_OK;
  });
}

HRESULT DirectDraw::DoCreatePalette(DWORD flags, const PALETTEENTRY* entries, Palette** out) {
  const DWORD size = flags & (DDPCAPS_4BIT | DDPCAPS_8BIT);
  if (size != DDPCAPS_4BIT && size != DDPCAPS_8BIT) return DDERR_INVALIDPARAMS;
  if (size == DDPCAPS_4BIT || (flags & ~DWORD{DDPCAPS_8BIT | DDPCAPS_ALLOW256})) return DDERR_UNSUPPORTED;
  auto* palette = new Palette(this, flags, entries);
  palettes_.push_back(palette);
  *out = palette;
  return DD_OK;
}

}  // namespace ddraw

// DirectDrawCreate: the layer's one driver, for a null GUID.
//   DD_OK
//   DDERR_INVALIDPARAMS    for another GUID or a null out pointer
//   CLASS_E_NOAGGREGATION  for an outer object
HRESULT WINAPI DirectDrawCreate(GUID* lpGUID, LPDIRECTDRAW* lplpDD, IUnknown* pUnkOuter) {
  return ddraw::Faultable(FaultOp::DirectDrawCreate, [&]() -> HRESULT {
    if (!lplpDD || lpGUID) return DDERR_INVALIDPARAMS;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    *lplpDD = new ddraw::DirectDraw;
    return DD_OK;
  });
}
