// The registry of live GDI objects; memory device contexts, SelectObject, DeleteObject.
#include "gdi/objects.h"

#include <unordered_set>

#include "fault/fault.h"

namespace gdi {
namespace {

std::unordered_set<GdiObject*>& Live() {
  static std::unordered_set<GdiObject*> live;
  return live;
}

}  // namespace

HGDIOBJ Register(GdiObject* object) {
  Live().insert(object);
  return object;
}

GdiObject* Lookup(HGDIOBJ handle, Kind kind) {
  auto* object = static_cast<GdiObject*>(handle);
  if (!handle || !Live().contains(object) || object->kind != kind) return nullptr;
  return object;
}

DeviceContext* LookupDC(HDC dc) { return static_cast<DeviceContext*>(Lookup(dc, Kind::DeviceContext)); }

void Destroy(GdiObject* object) {
  Live().erase(object);
  // A context must not keep pointing at an object freed while selected into it.
  for (GdiObject* other : Live()) {
    if (other->kind != Kind::DeviceContext) continue;
    auto* dc = static_cast<DeviceContext*>(other);
    if (dc->pen == object) dc->pen = nullptr;
    if (dc->bitmap == object) dc->bitmap = nullptr;
  }
  delete object;
}

int LiveObjectCount() { return static_cast<int>(Live().size()); }

HDC CreateSurfaceDC(const PixelTarget& target, const PALETTEENTRY* palette) {
  auto* dc = new DeviceContext;
  dc->target = target;
  dc->palette = palette;
  return static_cast<HDC>(Register(dc));
}

void SetSurfaceDCPalette(HDC handle, const PALETTEENTRY* palette) {
  DeviceContext* dc = LookupDC(handle);
  if (dc && !dc->memory) dc->palette = palette;
}

bool DestroySurfaceDC(HDC handle) {
  DeviceContext* dc = LookupDC(handle);
  if (!dc || dc->memory) return false;
  Destroy(dc);
  return true;
}

}  // namespace gdi

using gdi::DeviceContext;
using gdi::GdiObject;
using gdi::Kind;

// A memory context like the screen's: it draws into the bitmap selected into it, and
// into nothing until one is.
HDC WINAPI CreateCompatibleDC(HDC reference) {
  if (reference && !gdi::LookupDC(reference)) return nullptr;
  if (fault::Injected(FaultOp::CreateCompatibleDC)) return nullptr;
  auto* dc = new DeviceContext;
  dc->memory = true;
  return static_cast<HDC>(gdi::Register(dc));
}

BOOL WINAPI DeleteDC(HDC handle) {
  DeviceContext* dc = gdi::LookupDC(handle);
  if (!dc || !dc->memory) return FALSE;  // surface contexts go back through ReleaseDC
  gdi::Destroy(dc);
  return TRUE;
}

// Selects a pen or a bitmap and returns the one it replaces (null for the stock
// object). Anything else, or a dead handle, gives null, as GDI's failure does.
HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
  DeviceContext* dc = gdi::LookupDC(handle);
  if (!dc) return nullptr;
  if (GdiObject* pen = gdi::Lookup(object, Kind::Pen)) {
    GdiObject* previous = dc->pen;
    dc->pen = pen;
    return previous;
  }
  if (GdiObject* bitmap = gdi::Lookup(object, Kind::Bitmap)) {
    if (!dc->memory) return nullptr;  // bitmaps go into memory contexts only
    GdiObject* previous = dc->bitmap;
    dc->bitmap = bitmap;
    return previous;
  }
  return nullptr;
}

// Pens and bitmaps; contexts go through DeleteDC or ReleaseDC.
BOOL WINAPI DeleteObject(HGDIOBJ handle) {
  GdiObject* object = gdi::Lookup(handle, Kind::Pen);
  if (!object) object = gdi::Lookup(handle, Kind::Bitmap);
  if (!object) return FALSE;
  gdi::Destroy(object);
  return TRUE;
}
