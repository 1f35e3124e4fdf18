// Fills, copies and keyed copies (Blt and BltFast) on surfaces of random sizes with
// random, mostly invalid, rectangles and flags. Each call's result and every pixel of
// every surface afterwards must match a plain model: rectangles are checked by the
// rules below and pixels move through the reference loops on packed buffers of the
// model's own. The bytes of a row beyond the surface's width must never change.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ddraw.h"
#include "ddraw/access.h"
#include "ddraw/blitters.h"
#include "fuzz_support.h"

namespace {

struct Model {
  IDirectDrawSurface* surface;
  int width;
  int height;
  bool keyed;
  uint32_t key_low;
  uint32_t key_high;
  std::vector<uint8_t> pixels;  // packed rows of width bytes
};

[[noreturn]] void Mismatch(const char* what) { fuzzing::Fail("surface", what); }

// A coordinate near the interesting edges of a side of the given length, now and then
// a wild one.
LONG Coordinate(FuzzedDataProvider& in, int side) {
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return INT_MIN;
    case 1: return INT_MAX;
    case 2: return in.ConsumeIntegral<LONG>();
    default: return in.ConsumeIntegralInRange<LONG>(-2, side + 2);
  }
}

LONG Clamped(int64_t v) { return static_cast<LONG>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v); }

// Null (the whole surface) one time in eight, else a rectangle that may be inverted,
// negative or too large.
RECT* MaybeRect(FuzzedDataProvider& in, const Model& m, RECT* storage) {
  if (in.ConsumeIntegralInRange(0, 7) == 0) return nullptr;
  storage->left = Coordinate(in, m.width);
  storage->top = Coordinate(in, m.height);
  if (in.ConsumeBool()) {  // mostly sized from the corner, so valid ones are common
    storage->right = Clamped(int64_t{storage->left} + in.ConsumeIntegralInRange(-1, m.width + 1));
    storage->bottom = Clamped(int64_t{storage->top} + in.ConsumeIntegralInRange(-1, m.height + 1));
  } else {
    storage->right = Coordinate(in, m.width);
    storage->bottom = Coordinate(in, m.height);
  }
  return storage;
}

// The rule for rectangles: inside the surface, left <= right and top <= bottom; null
// is the whole surface. Edges compared as 64-bit values, so nothing wraps.
bool Resolve(const RECT* asked, const Model& m, RECT* out) {
  if (!asked) {
    *out = RECT{0, 0, m.width, m.height};
    return true;
  }
  const int64_t l = asked->left, t = asked->top, r = asked->right, b = asked->bottom;
  // A blit of no pixels is refused as well.
  if (l < 0 || t < 0 || l >= r || t >= b || r > m.width || b > m.height) return false;
  *out = *asked;
  return true;
}

// What a copy must give, in the order the checks are documented: flags, source,
// rectangles, key; DD_OK when the pixels move.
HRESULT SourceCheck(const Model* source, bool source_live, const Model& target, bool same_object) {
  if (!source) return DDERR_INVALIDPARAMS;
  if (!source_live) return DDERR_INVALIDOBJECT;
  if (!same_object) return DDERR_INVALIDPARAMS;
  (void)target;
  return DD_OK;
}

void ModelCopy(Model& target, const RECT& d, const Model& source, const RECT& s, bool keyed) {
  const int w = d.right - d.left, h = d.bottom - d.top;
  if (w == 0 || h == 0) return;
  uint8_t* to = target.pixels.data() + static_cast<size_t>(d.top) * target.width + d.left;
  const uint8_t* from = source.pixels.data() + static_cast<size_t>(s.top) * source.width + s.left;
  if (keyed) {
    ddraw::reference::CopyRowsKeyed(to, target.width, from, source.width, w, h, source.key_low, source.key_high);
  } else {
    ddraw::reference::CopyRows(to, target.width, from, source.width, w, h);
  }
}

void ExpectSame(const Model& m) {
  const ddraw::PixelView view = ddraw::Pixels(m.surface);
  if (!view.pixels || view.width != m.width || view.height != m.height) Mismatch("view");
  for (int y = 0; y < m.height; ++y) {
    const uint8_t* row = view.pixels + static_cast<ptrdiff_t>(y) * view.pitch;
    if (std::memcmp(row, m.pixels.data() + static_cast<size_t>(y) * m.width, static_cast<size_t>(m.width)) != 0)
      Mismatch("pixels");
    for (int x = m.width; x < view.pitch; ++x) {
      if (row[x] != 0) Mismatch("row padding written");
    }
  }
}

IDirectDrawSurface* Create(IDirectDraw* dd, int width, int height, bool keyed, uint32_t low, uint32_t high) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (keyed ? DDSD_CKSRCBLT : 0);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddckCKSrcBlt.dwColorSpaceLowValue = low;
  desc.ddckCKSrcBlt.dwColorSpaceHighValue = high;
  IDirectDrawSurface* surface = nullptr;
  if (dd->CreateSurface(&desc, &surface, nullptr) != DD_OK || !surface) Mismatch("create");
  return surface;
}

Model MakeModel(FuzzedDataProvider& in, IDirectDraw* dd) {
  Model m{};
  m.width = in.ConsumeIntegralInRange(1, 48);
  m.height = in.ConsumeIntegralInRange(1, 48);
  // Four colours from base on, so keyed pixels are common; the key mostly one of them
  // (one index, as the demo keys), sometimes a range, sometimes an empty one.
  const uint8_t base = in.ConsumeIntegral<uint8_t>();
  m.keyed = in.ConsumeBool();
  m.key_low =
      in.ConsumeBool() ? static_cast<uint8_t>(base + in.ConsumeIntegralInRange(0, 3)) : in.ConsumeIntegral<uint8_t>();
  m.key_high = in.ConsumeBool() ? m.key_low : in.ConsumeIntegral<uint8_t>();
  m.surface = Create(dd, m.width, m.height, m.keyed, m.key_low, m.key_high);
  const ddraw::PixelView view = ddraw::Pixels(m.surface);
  m.pixels.resize(static_cast<size_t>(m.width) * m.height);
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) {
      const auto p = static_cast<uint8_t>(base + (x * 3 + y * 5 + (in.ConsumeIntegral<uint8_t>() & 3)) % 4);
      m.pixels[static_cast<size_t>(y) * m.width + x] = p;
      view.pixels[static_cast<ptrdiff_t>(y) * view.pitch + x] = p;
    }
  }
  return m;
}

DWORD BltFlags(FuzzedDataProvider& in) {
  constexpr DWORD kChoices[] = {DDBLT_COLORFILL | DDBLT_WAIT,   DDBLT_WAIT,  DDBLT_KEYSRC | DDBLT_WAIT,     0,
                                DDBLT_KEYSRC | DDBLT_DONOTWAIT, DDBLT_ASYNC, DDBLT_COLORFILL | DDBLT_KEYSRC};
  DWORD flags = kChoices[in.ConsumeIntegralInRange<size_t>(0, std::size(kChoices) - 1)];
  if (in.ConsumeIntegralInRange(0, 15) == 0) flags |= DWORD{1} << in.ConsumeIntegralInRange(0, 31);
  return flags;
}

DWORD BltFastFlags(FuzzedDataProvider& in) {
  constexpr DWORD kChoices[] = {DDBLTFAST_WAIT, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT, DDBLTFAST_NOCOLORKEY,
                                DDBLTFAST_SRCCOLORKEY | DDBLTFAST_DONOTWAIT};
  DWORD flags = kChoices[in.ConsumeIntegralInRange<size_t>(0, std::size(kChoices) - 1)];
  if (in.ConsumeIntegralInRange(0, 15) == 0) flags |= DWORD{1} << in.ConsumeIntegralInRange(0, 31);
  return flags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  IDirectDraw* dd = nullptr;
  IDirectDraw* other_dd = nullptr;
  if (DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK || DirectDrawCreate(nullptr, &other_dd, nullptr) != DD_OK)
    Mismatch("DirectDrawCreate");

  std::vector<Model> models;
  const int count = in.ConsumeIntegralInRange(1, 3);
  for (int i = 0; i < count; ++i) models.push_back(MakeModel(in, dd));
  // A surface of another DirectDraw object, and one released: neither may be a source.
  Model foreign = MakeModel(in, other_dd);
  IDirectDrawSurface* released = Create(dd, 4, 4, true, 0, 0);
  released->Release();

  // Nonsense sizes are refused and make nothing.
  {
    const size_t before = ddraw::LiveSurfaceCount();
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = in.ConsumeBool() ? 0 : 16385 + in.ConsumeIntegral<uint16_t>();
    desc.dwHeight = in.ConsumeIntegralInRange<DWORD>(0, 20000);
    IDirectDrawSurface* refused = nullptr;
    if (SUCCEEDED(dd->CreateSurface(&desc, &refused, nullptr)) || refused || ddraw::LiveSurfaceCount() != before)
      Mismatch("nonsense size accepted");
  }

  while (in.remaining_bytes() > 0) {
    Model& target = models[in.ConsumeIntegralInRange<size_t>(0, models.size() - 1)];
    // The source: one of ours (maybe the target itself), the foreign one, the released
    // one, or none.
    const Model* source = nullptr;
    bool source_live = true, same_object = true;
    IDirectDrawSurface* source_pointer = nullptr;
    switch (in.ConsumeIntegralInRange(0, 11)) {
      case 0:
        source_live = false;
        source_pointer = released;
        source = &target;
        break;
      case 1:
        same_object = false;
        source = &foreign;
        source_pointer = foreign.surface;
        break;
      case 2: break;
      default:
        source = &models[in.ConsumeIntegralInRange<size_t>(0, models.size() - 1)];
        source_pointer = source->surface;
    }

    HRESULT expected = DD_OK;
    HRESULT got;
    if (in.ConsumeBool()) {
      RECT dest_storage, source_storage;
      const DWORD flags = BltFlags(in);
      RECT* dest = MaybeRect(in, target, &dest_storage);
      RECT* source_rect = source ? MaybeRect(in, *source, &source_storage) : nullptr;
      DDBLTFX fx{};
      fx.dwSize = in.ConsumeIntegralInRange(0, 15) == 0 ? 99 : sizeof fx;
      fx.dwFillColor = in.ConsumeIntegral<DWORD>();
      DDBLTFX* fx_pointer = in.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : &fx;

      constexpr DWORD kAccepted = DDBLT_COLORFILL | DDBLT_KEYSRC | DDBLT_WAIT | DDBLT_DONOTWAIT | DDBLT_ASYNC;
      RECT d, s;
      if (flags & ~kAccepted) {
        expected = DDERR_UNSUPPORTED;
      } else if (flags & DDBLT_COLORFILL) {
        if (!fx_pointer || fx.dwSize != sizeof fx) expected = DDERR_INVALIDPARAMS;
        else if (!Resolve(dest, target, &d)) expected = DDERR_INVALIDRECT;
        else
          ddraw::reference::FillRows(target.pixels.data() + static_cast<size_t>(d.top) * target.width + d.left,
                                     target.width, d.right - d.left, d.bottom - d.top,
                                     static_cast<uint8_t>(fx.dwFillColor));
      } else if ((expected = SourceCheck(source_pointer ? source : nullptr, source_live, target, same_object)) ==
                 DD_OK) {
        if (!Resolve(dest, target, &d) || !Resolve(source_rect, *source, &s)) expected = DDERR_INVALIDRECT;
        else if (d.right - d.left != s.right - s.left || d.bottom - d.top != s.bottom - s.top)
          expected = DDERR_INVALIDRECT;
        else if ((flags & DDBLT_KEYSRC) && !source->keyed) expected = DDERR_COLORKEYNOTSET;
        else ModelCopy(target, d, *source, s, (flags & DDBLT_KEYSRC) != 0);
      }
      got = target.surface->Blt(dest, source_pointer, source_rect, flags, fx_pointer);
    } else {
      RECT source_storage;
      const DWORD flags = BltFastFlags(in);
      const DWORD x = in.ConsumeIntegralInRange(0, 15) == 0 ? in.ConsumeIntegral<DWORD>()
                                                            : in.ConsumeIntegralInRange<DWORD>(0, target.width + 1);
      const DWORD y = in.ConsumeIntegralInRange(0, 15) == 0 ? in.ConsumeIntegral<DWORD>()
                                                            : in.ConsumeIntegralInRange<DWORD>(0, target.height + 1);
      RECT* source_rect = source ? MaybeRect(in, *source, &source_storage) : nullptr;

      constexpr DWORD kAccepted = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT | DDBLTFAST_DONOTWAIT;
      RECT s;
      if (flags & ~kAccepted) {
        expected = DDERR_UNSUPPORTED;
      } else if ((expected = SourceCheck(source_pointer ? source : nullptr, source_live, target, same_object)) ==
                 DD_OK) {
        if (!Resolve(source_rect, *source, &s)) {
          expected = DDERR_INVALIDRECT;
        } else {
          const int64_t right = int64_t{x} + (s.right - s.left), bottom = int64_t{y} + (s.bottom - s.top);
          if (right > target.width || bottom > target.height) expected = DDERR_INVALIDRECT;
          else if ((flags & DDBLTFAST_SRCCOLORKEY) && !source->keyed) expected = DDERR_COLORKEYNOTSET;
          else
            ModelCopy(target, RECT{LONG(x), LONG(y), LONG(right), LONG(bottom)}, *source, s,
                      (flags & DDBLTFAST_SRCCOLORKEY) != 0);
        }
      }
      got = target.surface->BltFast(x, y, source_pointer, source_rect, flags);
    }
    if (got != expected) Mismatch("result");
    for (const Model& m : models) ExpectSame(m);
    ExpectSame(foreign);
  }

  if (dd->Release() != 0 || other_dd->Release() != 0) Mismatch("release");
  if (ddraw::LiveSurfaceCount() != 0 || ddraw::LiveObjectCount() != 0) Mismatch("leak");
  return 0;
}
