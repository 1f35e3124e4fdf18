// IDirectDrawSurface: an 8-bit palettised surface in memory.
//
// Offscreen surfaces, and the flipping primary with its one back buffer. Pixels move
// by Blt (colour fill, copy, copy with the source colour key), BltFast, the device
// context of GetDC, or directly through the pointer Lock hands out. Blits check their
// rectangles and flags before touching anything: a failed blit leaves its target as
// it was.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "ddraw/blitters.h"
#include "ddraw/objects.h"
#include "gdi/objects.h"
#include "video/flip.h"

namespace ddraw {
namespace {

// The rectangle asked for, or the whole surface for null. False when it is inverted or
// reaches outside the surface; an empty rectangle inside it is fine.
bool ResolveRect(const Surface& surface, const RECT* asked, RECT* out) {
  if (!asked) {
    *out = RECT{0, 0, surface.width, surface.height};
    return true;
  }
  const RECT& r = *asked;
  if (r.left < 0 || r.top < 0 || r.left > r.right || r.top > r.bottom) return false;
  if (r.right > surface.width || r.bottom > surface.height) return false;
  *out = r;
  return true;
}

// A blit's rectangle: as above, and not empty. DirectDraw refuses a blit of no pixels
// (DDERR_INVALIDRECT) where a lock of none is granted.
bool ResolveBlitRect(const Surface& surface, const RECT* asked, RECT* out) {
  return ResolveRect(surface, asked, out) && out->right > out->left && out->bottom > out->top;
}

// The source surface of a copy: null gives DDERR_INVALIDPARAMS, a pointer that is no
// live surface DDERR_INVALIDOBJECT, a surface of another DirectDraw object
// DDERR_INVALIDPARAMS.
HRESULT SourceOf(const Surface& target, IDirectDrawSurface* asked, Surface** out) {
  if (!asked) return DDERR_INVALIDPARAMS;
  Surface* source = LiveSurface(asked);
  if (!source) return DDERR_INVALIDOBJECT;
  if (source->owner != target.owner) return DDERR_INVALIDPARAMS;
  *out = source;
  return DD_OK;
}

// What a primary without a palette is shown through: index i as grey level i.
const PALETTEENTRY* GreyRamp() {
  static const auto* ramp = [] {
    static PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) {
      const auto level = static_cast<BYTE>(i);
      entries[i] = PALETTEENTRY{level, level, level, 0};
    }
    return entries;
  }();
  return ramp;
}

// Rows are padded to a multiple of 8 bytes, as display memory rows were aligned.
int PitchFor(int width) { return (width + 7) & ~7; }

}  // namespace

Surface* Surface::Make(DirectDraw* owner, int width, int height, DWORD caps) {
  const int pitch = PitchFor(width);
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[static_cast<size_t>(pitch) * height]());
  std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[static_cast<size_t>(width)]);
  if (!pixels || !scratch) return nullptr;
  auto* surface = new Surface(owner, width, height, pitch, caps, std::move(pixels), std::move(scratch));
  Register(surface);
  return surface;
}

Surface::Surface(DirectDraw* o, int w, int h, int p, DWORD c, std::unique_ptr<uint8_t[]> pixels,
                 std::unique_ptr<uint8_t[]> scratch)
    : owner(o), width(w), height(h), pitch(p), caps(c), pixels_(std::move(pixels)), scratch_(std::move(scratch)) {}

ULONG Surface::AddRef() { return ++refs_; }

// At 0 the surface is freed at once; a primary takes its back buffer with it.
ULONG Surface::Release() {
  const ULONG left = --refs_;
  if (left == 0) Destroy();
  return left;
}

void Surface::Destroy() {
  // The flipping primary's pixels are the frame on screen: no screenshot reads them now.
  if (back_buffer) video::ForgetShownFrame();
  if (back_buffer) back_buffer->Destroy();
  if (front) front->back_buffer = nullptr;
  if (dc_) gdi::DestroySurfaceDC(dc_);
  if (palette_) palette_->Release();
  owner->Forget(this);
  Unregister(this);
  delete this;
}

uint64_t Surface::PaletteVersion() const {
  // Both numbers come from one rising counter, so the larger changes with either.
  return palette_ ? std::max(palette_->version(), palette_set_version_) : palette_set_version_;
}

// Blt: a colour fill (DDBLT_COLORFILL, with a DDBLTFX of its own size whose
// dwFillColor's low byte is the index) or a copy of an equally large source rectangle,
// with the source's colour key under DDBLT_KEYSRC. Null rectangles are whole surfaces;
// there is no stretching. DDBLT_WAIT, DDBLT_DONOTWAIT and DDBLT_ASYNC are accepted: the
// blit is done when the call returns.
//   DD_OK
//   DDERR_UNSUPPORTED     for any other flag (effects, raster operations, destination keys)
//   DDERR_INVALIDPARAMS   for a missing or wrongly sized DDBLTFX, a missing source or one of
//                         another DirectDraw object
//   DDERR_INVALIDOBJECT   for a source that is no live surface
//   DDERR_INVALIDRECT     for a rectangle that is empty, inverted, leaves its surface or differs
//                         in size from the other
//   DDERR_COLORKEYNOTSET  when the source has no key
//   DDERR_SURFACEBUSY     while the target or the source is locked
HRESULT Surface::Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE lpDDSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                     LPDDBLTFX lpDDBltFx) {
  return Faultable(FaultOp::Blt, [&] { return DoBlt(lpDestRect, lpDDSrcSurface, lpSrcRect, dwFlags, lpDDBltFx); });
}

HRESULT Surface::DoBlt(LPRECT dest, LPDIRECTDRAWSURFACE source, LPRECT source_rect, DWORD flags, LPDDBLTFX fx) {
  constexpr DWORD kAccepted = DDBLT_COLORFILL | DDBLT_KEYSRC | DDBLT_WAIT | DDBLT_DONOTWAIT | DDBLT_ASYNC;
  if (flags & ~kAccepted) return DDERR_UNSUPPORTED;
  RECT d;
  if (flags & DDBLT_COLORFILL) {
    if (locked_) return DDERR_SURFACEBUSY;
    if (!fx || fx->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;
    if (!ResolveBlitRect(*this, dest, &d)) return DDERR_INVALIDRECT;
    FillRows(Pixels() + d.top * pitch + d.left, pitch, d.right - d.left, d.bottom - d.top,
             static_cast<uint8_t>(fx->dwFillColor & 0xff));
    return DD_OK;
  }
  Surface* from = nullptr;
  if (const HRESULT hr = SourceOf(*this, source, &from); FAILED(hr)) return hr;
  if (locked_ || from->locked_) return DDERR_SURFACEBUSY;
  RECT s;
  if (!ResolveBlitRect(*this, dest, &d) || !ResolveBlitRect(*from, source_rect, &s)) return DDERR_INVALIDRECT;
  if (d.right - d.left != s.right - s.left || d.bottom - d.top != s.bottom - s.top) return DDERR_INVALIDRECT;
  return Copy(d, from, s, (flags & DDBLT_KEYSRC) != 0);
}

// BltFast: copies the source rectangle (null: the whole source) with its top-left
// corner at (dwX, dwY), with the source's colour key under DDBLTFAST_SRCCOLORKEY.
// DDBLTFAST_WAIT and DDBLTFAST_DONOTWAIT are accepted.
//   DD_OK
//   DDERR_UNSUPPORTED     for any other flag (DDBLTFAST_DESTCOLORKEY among them)
//   DDERR_INVALIDPARAMS   for the source as Blt
//   DDERR_INVALIDOBJECT   for the source as Blt
//   DDERR_INVALIDRECT     when the source rectangle is inverted or leaves the source, or the copy
//                         would leave the target
//   DDERR_COLORKEYNOTSET  when the source has no key
//   DDERR_SURFACEBUSY     as Blt
HRESULT Surface::BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE lpDDSrcSurface, LPRECT lpSrcRect, DWORD dwTrans) {
  return Faultable(FaultOp::BltFast, [&] { return DoBltFast(dwX, dwY, lpDDSrcSurface, lpSrcRect, dwTrans); });
}

HRESULT Surface::DoBltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE source, LPRECT source_rect, DWORD flags) {
  constexpr DWORD kAccepted = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT | DDBLTFAST_DONOTWAIT;
  if (flags & ~kAccepted) return DDERR_UNSUPPORTED;
  Surface* from = nullptr;
  if (const HRESULT hr = SourceOf(*this, source, &from); FAILED(hr)) return hr;
  if (locked_ || from->locked_) return DDERR_SURFACEBUSY;
  RECT s;
  if (!ResolveBlitRect(*from, source_rect, &s)) return DDERR_INVALIDRECT;
  const int64_t right = int64_t{x} + (s.right - s.left);
  const int64_t bottom = int64_t{y} + (s.bottom - s.top);
  if (right > width || bottom > height) return DDERR_INVALIDRECT;
  const RECT d{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(right), static_cast<LONG>(bottom)};
  return Copy(d, from, s, (flags & DDBLTFAST_SRCCOLORKEY) != 0);
}

// Both rectangles are checked and equally large. Within one surface the rows are
// walked so that none is overwritten before it is read, and a keyed row that overlaps
// its own source goes through the scratch row.
HRESULT Surface::Copy(const RECT& dest, Surface* source, const RECT& source_rect, bool keyed) {
  if (keyed && !source->has_key) return DDERR_COLORKEYNOTSET;
  const int w = dest.right - dest.left;
  const int h = dest.bottom - dest.top;
  if (w == 0 || h == 0) return DD_OK;
  uint8_t* to = Pixels() + dest.top * pitch + dest.left;
  const uint8_t* from = source->Pixels() + source_rect.top * source->pitch + source_rect.left;
  if (keyed) {
    CopyRowsKeyed(to, pitch, from, source->pitch, w, h, source->key.dwColorSpaceLowValue,
                  source->key.dwColorSpaceHighValue, source == this ? scratch_.get() : nullptr);
  } else {
    CopyRows(to, pitch, from, source->pitch, w, h);
  }
  return DD_OK;
}

// Flip: on the flipping primary only; the back buffer's picture becomes the shown one
// (the two pixel buffers change places, so the back buffer pointer keeps naming the
// surface to draw into) and is presented through the primary's palette, or a grey ramp
// while none is set. An override must be the back buffer itself. DDFLIP_WAIT and
// DDFLIP_DONOTWAIT are accepted; the output paces the flip either way.
//   DD_OK                or what the display gave (DDERR_SURFACELOST when the output was lost)
//   DDERR_NOTFLIPPABLE   on any other surface
//   DDERR_UNSUPPORTED    for other flags (DDFLIP_NOVSYNC among them)
//   DDERR_NOTFLIPPABLE   for another override, too
//   DDERR_SURFACEBUSY    while a device context of either buffer is out or either buffer is locked
HRESULT Surface::Flip(LPDIRECTDRAWSURFACE lpDDSurfaceTargetOverride, DWORD dwFlags) {
  return Faultable(FaultOp::Flip, [&] { return DoFlip(lpDDSurfaceTargetOverride, dwFlags); });
}

HRESULT Surface::DoFlip(LPDIRECTDRAWSURFACE override_surface, DWORD flags) {
  if (!back_buffer) return DDERR_NOTFLIPPABLE;
  if (flags & ~DWORD{DDFLIP_WAIT | DDFLIP_DONOTWAIT}) return DDERR_UNSUPPORTED;
  if (override_surface && LiveSurface(override_surface) != back_buffer) return DDERR_NOTFLIPPABLE;
  if (dc_ || back_buffer->dc_ || locked_ || back_buffer->locked_) return DDERR_SURFACEBUSY;
  std::swap(pixels_, back_buffer->pixels_);
  const video::Frame frame{Pixels(),        width, height, pitch, palette_ ? palette_->Entries() : GreyRamp(),
                           PaletteVersion()};
  return video::ShowFrame(frame);
}

// GetAttachedSurface: the flipping primary's back buffer, for caps it has all of
// (DDSCAPS_BACKBUFFER), with a reference added.
//   DD_OK
//   DDERR_INVALIDPARAMS  for null pointers
//   DDERR_NOTFOUND       when nothing attached matches
HRESULT Surface::GetAttachedSurface(LPDDSCAPS lpDDSCaps, LPDIRECTDRAWSURFACE* lplpDDAttachedSurface) {
  return Faultable(FaultOp::GetAttachedSurface, [&] {
    if (!lpDDSCaps || !lplpDDAttachedSurface) return DDERR_INVALIDPARAMS;
    if (!back_buffer || (back_buffer->caps & lpDDSCaps->dwCaps) != lpDDSCaps->dwCaps) return DDERR_NOTFOUND;
    back_buffer->AddRef();
    *lplpDDAttachedSurface = back_buffer;
    return DD_OK;
  });
}

// GetCaps: the surface's caps.
//   DD_OK
//   DDERR_INVALIDPARAMS  for null
HRESULT Surface::GetCaps(LPDDSCAPS lpDDSCaps) {
  if (!lpDDSCaps) return DDERR_INVALIDPARAMS;
  lpDDSCaps->dwCaps = caps;
  return DD_OK;
}

// GetColorKey: the source colour key (DDCKEY_SRCBLT).
//   DD_OK
//   DDERR_NOCOLORKEY     when none is set
//   DDERR_UNSUPPORTED    for DDCKEY_DESTBLT, which the layer does not keep
//   DDERR_INVALIDPARAMS  for other flags or a null record
HRESULT Surface::GetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey) {
  if (dwFlags == DDCKEY_DESTBLT) return DDERR_UNSUPPORTED;
  if (dwFlags != DDCKEY_SRCBLT || !lpDDColorKey) return DDERR_INVALIDPARAMS;
  if (!has_key) return DDERR_NOCOLORKEY;
  *lpDDColorKey = key;
  return DD_OK;
}

// SetColorKey: sets the source colour key (DDCKEY_SRCBLT): one index, or with
// DDCKEY_COLORSPACE the range from the low to the high value; a null record removes it.
//   DD_OK
//   DDERR_UNSUPPORTED    for DDCKEY_DESTBLT
//   DDERR_INVALIDPARAMS  for other flags
HRESULT Surface::SetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey) {
  if (dwFlags & DDCKEY_DESTBLT) return DDERR_UNSUPPORTED;
  if ((dwFlags & ~DDCKEY_COLORSPACE) != DDCKEY_SRCBLT) return DDERR_INVALIDPARAMS;
  has_key = lpDDColorKey != nullptr;
  if (!has_key) return DD_OK;
  key = *lpDDColorKey;
  if (!(dwFlags & DDCKEY_COLORSPACE)) key.dwColorSpaceHighValue = key.dwColorSpaceLowValue;
  return DD_OK;
}

// GetDC: a GDI device context that draws into the surface's own pixels. Its colours are
// the surface's palette or, as on an 8-bit display, the display's palette on the
// primary; before either is set, the platform's default colours. One at a time.
//   DD_OK
//   DDERR_INVALIDPARAMS     for null
//   DDERR_DCALREADYCREATED  while one is out
//   DDERR_SURFACEBUSY       while the surface is locked
HRESULT Surface::GetDC(HDC* lphDC) {
  return Faultable(FaultOp::GetDC, [&] {
    if (!lphDC) return DDERR_INVALIDPARAMS;
    if (dc_) return DDERR_DCALREADYCREATED;
    if (locked_) return DDERR_SURFACEBUSY;
    const gdi::PixelTarget target{Pixels(), width, height, pitch};
    const Palette* colours = palette_ ? palette_ : owner->DisplayPalette();
    dc_ = gdi::CreateSurfaceDC(target, colours ? colours->Entries() : nullptr);
    if (!dc_) return DDERR_CANTCREATEDC;
    *lphDC = dc_;
    return DD_OK;
  });
}

// ReleaseDC: gives back the context GetDC handed out.
//   DD_OK
//   DDERR_NODC           when none is out
//   DDERR_INVALIDPARAMS  for any other handle
HRESULT Surface::ReleaseDC(HDC hDC) {
  if (!dc_) return DDERR_NODC;
  if (hDC != dc_) return DDERR_INVALIDPARAMS;
  gdi::DestroySurfaceDC(dc_);
  dc_ = nullptr;
  return DD_OK;
}

// GetPalette: the palette set on the surface, with a reference added.
//   DD_OK
//   DDERR_INVALIDPARAMS      for null
//   DDERR_NOPALETTEATTACHED  when none is set
HRESULT Surface::GetPalette(LPDIRECTDRAWPALETTE* lplpDDPalette) {
  if (!lplpDDPalette) return DDERR_INVALIDPARAMS;
  if (!palette_) return DDERR_NOPALETTEATTACHED;
  palette_->AddRef();
  *lplpDDPalette = palette_;
  return DD_OK;
}

// SetPalette: the palette the surface's pixels are seen through (on the primary: the
// colours shown); it gains a reference, the one it replaces loses one; null detaches.
//   DD_OK
//   DDERR_INVALIDOBJECT  for a pointer that is no live palette
//   DDERR_INVALIDPARAMS  for a palette of another DirectDraw object
HRESULT Surface::SetPalette(LPDIRECTDRAWPALETTE lpDDPalette) {
  return Faultable(FaultOp::SetPalette, [&] { return DoSetPalette(lpDDPalette); });
}

HRESULT Surface::DoSetPalette(LPDIRECTDRAWPALETTE asked) {
  Palette* palette = nullptr;
  if (asked) {
    palette = LivePalette(asked);
    if (!palette) return DDERR_INVALIDOBJECT;
    if (palette->owner != owner) return DDERR_INVALIDPARAMS;
  }
  if (palette == palette_) return DD_OK;
  if (palette) palette->AddRef();
  Palette* replaced = std::exchange(palette_, palette);
  palette_set_version_ = NextPaletteVersion();
  if (dc_) gdi::SetSurfaceDCPalette(dc_, palette ? palette->Entries() : nullptr);
  if (replaced) replaced->Release();
  return DD_OK;
}

// GetSurfaceDesc: size, pitch, caps, the 8-bit palette-indexed pixel format, the back
// buffer count of a flipping primary and the source colour key if one is set.
//   DD_OK
//   DDERR_INVALIDPARAMS  for null or a dwSize other than that of DDSURFACEDESC
HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC lpDDSurfaceDesc) {
  if (!lpDDSurfaceDesc || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  Describe(lpDDSurfaceDesc);
  return DD_OK;
}

void Surface::Describe(DDSURFACEDESC* out) const {
  DDSURFACEDESC& desc = *out;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.lPitch = pitch;
  desc.ddsCaps.dwCaps = caps;
  desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  desc.ddpfPixelFormat.dwFlags = DDPF_PALETTEINDEXED8 | DDPF_RGB;
  desc.ddpfPixelFormat.dwRGBBitCount = 8;
  if (back_buffer) {
    desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
  }
  if (has_key) {
    desc.dwFlags |= DDSD_CKSRCBLT;
    desc.ddckCKSrcBlt = key;
  }
}

// Lock: the surface's description as GetSurfaceDesc gives it, with DDSD_LPSURFACE and
// lpSurface pointing at the rectangle's top-left pixel (null rectangle: the whole
// surface); rows lie lPitch bytes apart. One lock at a time, until Unlock. DDLOCK_WAIT,
// DDLOCK_READONLY, DDLOCK_WRITEONLY and DDLOCK_NOSYSLOCK are accepted; hEvent is not
// used.
//   DD_OK
//   DDERR_INVALIDPARAMS  for a null record or a dwSize other than that of DDSURFACEDESC
//   DDERR_UNSUPPORTED    for other flags (DDLOCK_EVENT among them)
//   DDERR_INVALIDPARAMS  for a rectangle that is inverted or leaves the surface, too (Lock
//                        documents no DDERR_INVALIDRECT)
//   DDERR_SURFACEBUSY    while the surface is locked or its device context is out
HRESULT Surface::Lock(LPRECT lpDestRect, LPDDSURFACEDESC lpDDSurfaceDesc, DWORD dwFlags, HANDLE) {
  constexpr DWORD kAccepted = DDLOCK_WAIT | DDLOCK_READONLY | DDLOCK_WRITEONLY | DDLOCK_NOSYSLOCK;
  if (!lpDDSurfaceDesc || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  if (dwFlags & ~kAccepted) return DDERR_UNSUPPORTED;
  RECT r;
  if (!ResolveRect(*this, lpDestRect, &r)) return DDERR_INVALIDPARAMS;
  if (locked_ || dc_) return DDERR_SURFACEBUSY;
  locked_ = Pixels() + static_cast<ptrdiff_t>(r.top) * pitch + r.left;
  Describe(lpDDSurfaceDesc);
  lpDDSurfaceDesc->dwFlags |= DDSD_LPSURFACE;
  lpDDSurfaceDesc->lpSurface = locked_;
  return DD_OK;
}

// Unlock: ends the lock; lpSurfaceData is null or the pointer Lock handed out.
//   DD_OK
//   DDERR_NOTLOCKED    when the surface is not locked
//   DDERR_INVALIDRECT  for any other pointer, which names no lock
HRESULT Surface::Unlock(LPVOID lpSurfaceData) {
  if (!locked_) return DDERR_NOTLOCKED;
  if (lpSurfaceData && lpSurfaceData != locked_) return DDERR_INVALIDRECT;
  locked_ = nullptr;
  return DD_OK;
}

// IsLost: memory surfaces are never lost. DD_OK.
HRESULT Surface::IsLost() { return DD_OK; }

// Restore: nothing was lost, so nothing to restore. DD_OK.
HRESULT Surface::Restore() { return DD_OK; }

}  // namespace ddraw
