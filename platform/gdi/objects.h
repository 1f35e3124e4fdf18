// GDI objects of the layer. Every handle GDI gives out points at a live GdiObject
// in one registry, so a stale, foreign or null handle is refused instead of being
// followed.
#pragma once

#include <cstdint>

#include "windows.h"

namespace gdi {

enum class Kind { Pen, Bitmap, DeviceContext };

struct GdiObject {
  explicit GdiObject(Kind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  const Kind kind;
};

// 8-bit pixels that a device context draws into.
struct PixelTarget {
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

struct DeviceContext : GdiObject {
  DeviceContext() : GdiObject(Kind::DeviceContext) {}
  bool memory = false;                    // made by CreateCompatibleDC
  PixelTarget target;                     // a surface's pixels; for a memory context, none
  const PALETTEENTRY* palette = nullptr;  // colours of the target, null: the default colours
  GdiObject* pen = nullptr;               // selected pen, null: the stock black pen
  GdiObject* bitmap = nullptr;            // selected bitmap (memory contexts)
  POINT position{0, 0};                   // current position for LineTo
};

// Registers a new object and returns it as a handle.
HGDIOBJ Register(GdiObject* object);
// The live object behind a handle, when it is of that kind; else null.
GdiObject* Lookup(HGDIOBJ handle, Kind kind);
DeviceContext* LookupDC(HDC dc);
// Unregisters and frees the object.
void Destroy(GdiObject* object);
// Objects alive now (tests check that every operation frees what it made).
int LiveObjectCount();

// A context that draws into a surface's own pixels (IDirectDrawSurface::GetDC).
HDC CreateSurfaceDC(const PixelTarget& target, const PALETTEENTRY* palette);
// The surface's palette changed while its context is out (null: the default colours).
void SetSurfaceDCPalette(HDC dc, const PALETTEENTRY* palette);
// Frees it (IDirectDrawSurface::ReleaseDC); false when the handle is no surface context.
bool DestroySurfaceDC(HDC dc);

}  // namespace gdi
