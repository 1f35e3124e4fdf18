// The layer's DirectDraw objects behind the published interfaces. The DirectDraw
// object owns every surface and palette made through it; a registry of live objects
// (access.cpp) lets every method refuse a pointer that is not, or no longer, one of
// them instead of following it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ddraw.h"
#include "fault/fault.h"

namespace ddraw {

class DirectDraw;
class Palette;

class Surface final : public IDirectDrawSurface {
 public:
  // A zero-filled 8-bit surface, or null when its memory cannot be had.
  static Surface* Make(DirectDraw* owner, int width, int height, DWORD caps);

  ULONG WINAPI AddRef() override;
  ULONG WINAPI Release() override;
  HRESULT WINAPI Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE lpDDSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                     LPDDBLTFX lpDDBltFx) override;
  HRESULT WINAPI BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE lpDDSrcSurface, LPRECT lpSrcRect,
                         DWORD dwTrans) override;
  HRESULT WINAPI Flip(LPDIRECTDRAWSURFACE lpDDSurfaceTargetOverride, DWORD dwFlags) override;
  HRESULT WINAPI GetAttachedSurface(LPDDSCAPS lpDDSCaps, LPDIRECTDRAWSURFACE* lplpDDAttachedSurface) override;
  HRESULT WINAPI GetCaps(LPDDSCAPS lpDDSCaps) override;
  HRESULT WINAPI GetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey) override;
  HRESULT WINAPI GetDC(HDC* lphDC) override;
  HRESULT WINAPI GetPalette(LPDIRECTDRAWPALETTE* lplpDDPalette) override;
  HRESULT WINAPI GetSurfaceDesc(LPDDSURFACEDESC lpDDSurfaceDesc) override;
  HRESULT WINAPI IsLost() override;
  HRESULT WINAPI Lock(LPRECT lpDestRect, LPDDSURFACEDESC lpDDSurfaceDesc, DWORD dwFlags, HANDLE hEvent) override;
  HRESULT WINAPI ReleaseDC(HDC hDC) override;
  HRESULT WINAPI Restore() override;
  HRESULT WINAPI SetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey) override;
  HRESULT WINAPI SetPalette(LPDIRECTDRAWPALETTE lpDDPalette) override;
  HRESULT WINAPI Unlock(LPVOID lpSurfaceData) override;

  // Frees the surface at once, whatever its count: its device context, its reference
  // on its palette, and a primary's back buffer with it. Called by the owner only.
  void Destroy();

  DirectDraw* const owner;
  const int width;
  const int height;
  const int pitch;
  const DWORD caps;
  uint8_t* Pixels() const { return pixels_.get(); }
  Palette* palette() const { return palette_; }
  // Changes whenever the palette shown through this surface, or its entries, change.
  uint64_t PaletteVersion() const;
  Surface* back_buffer = nullptr;  // a flipping primary's attached back buffer
  Surface* front = nullptr;        // a back buffer's primary

  // Source colour key: pixels from key.low to key.high are transparent.
  bool has_key = false;
  DDCOLORKEY key{};

 private:
  Surface(DirectDraw* o, int w, int h, int p, DWORD c, std::unique_ptr<uint8_t[]> pixels,
          std::unique_ptr<uint8_t[]> scratch);
  ~Surface() = default;
  HRESULT DoBlt(LPRECT dest, LPDIRECTDRAWSURFACE source, LPRECT source_rect, DWORD flags, LPDDBLTFX fx);
  HRESULT DoBltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE source, LPRECT source_rect, DWORD flags);
  HRESULT DoFlip(LPDIRECTDRAWSURFACE override_surface, DWORD flags);
  HRESULT DoSetPalette(LPDIRECTDRAWPALETTE palette);
  HRESULT Copy(const RECT& dest, Surface* source, const RECT& source_rect, bool keyed);
  void Describe(DDSURFACEDESC* desc) const;

  ULONG refs_ = 1;
  std::unique_ptr<uint8_t[]> pixels_;
  std::unique_ptr<uint8_t[]> scratch_;  // one row, for keyed copies of a surface onto itself
  Palette* palette_ = nullptr;
  uint64_t palette_set_version_ = 0;
  HDC dc_ = nullptr;
  uint8_t* locked_ = nullptr;  // what Lock handed out, until Unlock
};

class Palette final : public IDirectDrawPalette {
 public:
  Palette(DirectDraw* o, DWORD c, const PALETTEENTRY* initial);

  ULONG WINAPI AddRef() override;
  ULONG WINAPI Release() override;
  HRESULT WINAPI GetCaps(LPDWORD lpdwCaps) override;
  HRESULT WINAPI GetEntries(DWORD dwFlags, DWORD dwBase, DWORD dwNumEntries, LPPALETTEENTRY lpEntries) override;
  HRESULT WINAPI SetEntries(DWORD dwFlags, DWORD dwStartingEntry, DWORD dwCount, LPPALETTEENTRY lpEntries) override;

  // Frees the palette at once, whatever its count. Called by the owner only.
  void Destroy();

  DirectDraw* const owner;
  const DWORD caps;
  const PALETTEENTRY* Entries() const { return entries_; }
  uint64_t version() const { return version_; }

 private:
  ~Palette() = default;
  ULONG refs_ = 1;
  PALETTEENTRY entries_[256];
  uint64_t version_;
};

class DirectDraw final : public IDirectDraw {
 public:
  DirectDraw();

  ULONG WINAPI AddRef() override;
  ULONG WINAPI Release() override;
  HRESULT WINAPI CreatePalette(DWORD dwFlags, LPPALETTEENTRY lpColorTable, LPDIRECTDRAWPALETTE* lplpDDPalette,
                               IUnknown* pUnkOuter) override;
  HRESULT WINAPI CreateSurface(LPDDSURFACEDESC lpDDSurfaceDesc, LPDIRECTDRAWSURFACE* lplpDDSurface,
                               IUnknown* pUnkOuter) override;
  HRESULT WINAPI GetCaps(LPDDCAPS lpDDDriverCaps, LPDDCAPS lpDDHELCaps) override;
  HRESULT WINAPI GetDisplayMode(LPDDSURFACEDESC lpDDSurfaceDesc) override;
  HRESULT WINAPI RestoreDisplayMode() override;
  HRESULT WINAPI SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override;
  HRESULT WINAPI SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP) override;
  HRESULT WINAPI WaitForVerticalBlank(DWORD dwFlags, HANDLE hEvent) override;

  // The palette on the primary surface, the display's colours; null before one is set.
  Palette* DisplayPalette() const;

  // A surface or palette of this object went (its count reached 0, or Destroy).
  void Forget(Surface* surface);
  void Forget(Palette* palette);

 private:
  ~DirectDraw() = default;
  HRESULT DoCreateSurface(const DDSURFACEDESC& desc, Surface** out);
  HRESULT CreatePrimary(const DDSURFACEDESC& desc, Surface** out);
  HRESULT DoCreatePalette(DWORD flags, const PALETTEENTRY* entries, Palette** out);
  HRESULT DoSetCooperativeLevel(HWND window, DWORD flags);
  HRESULT DoSetDisplayMode(DWORD width, DWORD height, DWORD bpp);
  HRESULT DoGetCaps(LPDDCAPS driver, LPDDCAPS emulation);
  void LeaveExclusive();
  void ModeSize(int* width, int* height);

  ULONG refs_ = 1;
  HWND window_ = nullptr;
  DWORD level_ = 0;  // the cooperative level flags; 0 until set
  bool mode_set_ = false;
  Surface* primary_ = nullptr;
  std::vector<Surface*> surfaces_;
  std::vector<Palette*> palettes_;
};

// The registry of live objects (access.cpp). Lookups take the published interface
// pointer, so a pointer that is no object of the layer is never cast.
void Register(Surface* surface);
void Register(Palette* palette);
void Register(DirectDraw* object);
void Unregister(Surface* surface);
void Unregister(Palette* palette);
void Unregister(DirectDraw* object);
Surface* LiveSurface(IDirectDrawSurface* surface);
Palette* LivePalette(IDirectDrawPalette* palette);

// A new value of the one counter that every palette version is drawn from.
uint64_t NextPaletteVersion();

// One call of a fault-injected operation: an injected failure is returned before any
// work; otherwise the work runs, and an injected positive code replaces its success.
template <class Work>
HRESULT Faultable(FaultOp op, Work work) {
  fault::Point point(op);
  if (point.Fails()) return point.Code();
  const HRESULT result = work();
  return FAILED(result) ? result : point.Result(result);
}

}  // namespace ddraw
