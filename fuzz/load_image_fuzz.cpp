// LoadImageA on a .bmp file of arbitrary bytes, and on the same bytes as a bitmap
// resource (the file header left off): a malformed bitmap gives null, never a crash,
// a read outside the bytes or a huge allocation. A bitmap that loads is one whose
// bytes hold it (bitmap_model.h), of the size and depth its header gives, and shows
// pixel for pixel what the model reads from the bytes, whatever its header size,
// depth, masks and row order; an 8-bit one copies into a surface (BitBlt) index for
// index. Every GDI object made is freed again.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bitmap_model.h"
#include "ddraw/access.h"
#include "display/bitmap_loaders.h"
#include "fuzz_support.h"
#include "gdi/bitmap.h"
#include "gdi/objects.h"
#include "kernel/resource.h"

namespace {

constexpr int kSurfaceWidth = 64;
constexpr int kSurfaceHeight = 48;

uint32_t Unsigned(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// dib: the bitmap from its info header; pixels_at as for fuzzing::ModelBitmap.
void CheckBitmap(HANDLE handle, const uint8_t* dib, size_t size, uint64_t pixels_at) {
  BITMAP record{};
  if (GetObjectA(handle, sizeof record, &record) != sizeof record) fuzzing::Fail("load-image", "GetObjectA");
  if (record.bmWidth <= 0 || record.bmHeight <= 0 || record.bmWidthBytes <= 0 || !record.bmBits)
    fuzzing::Fail("load-image", "a bitmap without size");
  const fuzzing::BitmapModel m = fuzzing::ModelBitmap(dib, size, pixels_at);
  if (!m.readable) fuzzing::Fail("load-image", "accepted a bitmap its bytes don't hold");
  if (record.bmWidth != m.width || record.bmHeight != m.height || record.bmBitsPixel != m.bits ||
      static_cast<uint64_t>(record.bmWidthBytes) != m.stride)
    fuzzing::Fail("load-image", "size or depth not the header's");

  // Every pixel, from the top left, as the layer's GDI hands it to BitBlt.
  const gdi::Bitmap* bitmap = gdi::LookupBitmap(handle);
  if (!bitmap) fuzzing::Fail("load-image", "no bitmap behind the handle");
  for (int y = 0; y < m.height; ++y) {
    const uint8_t* row = bitmap->Row(y);
    for (int x = 0; x < m.width; ++x) {
      const uint32_t want = m.Colour(x, y);
      if (bitmap->ColourAt(row, x) != RGB(want >> 16, (want >> 8) & 0xFF, want & 0xFF))
        fuzzing::Fail("load-image", "a pixel's colour");
      if (m.bits <= 8 && bitmap->IndexAt(row, x) != m.Index(x, y)) fuzzing::Fail("load-image", "a pixel's index");
    }
  }
  if (m.bits != 8) return;

  // Into a surface: the top left of the picture, index for index.
  IDirectDraw* dd = nullptr;
  IDirectDrawSurface* surface = nullptr;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = kSurfaceWidth;
  desc.dwHeight = kSurfaceHeight;
  if (DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK || dd->CreateSurface(&desc, &surface, nullptr) != DD_OK)
    fuzzing::Fail("load-image", "a surface to copy into");
  if (CopyBitmapToSurface(surface, static_cast<HBITMAP>(handle), 0, 0) != DD_OK) fuzzing::Fail("load-image", "copy");
  const ddraw::PixelView view = ddraw::Pixels(surface);
  for (int y = 0; y < kSurfaceHeight; ++y) {
    for (int x = 0; x < kSurfaceWidth; ++x) {
      const uint8_t got = view.pixels[y * view.pitch + x];
      const uint8_t want = x < m.width && y < m.height ? m.Index(x, y) : 0;
      if (got != want) fuzzing::Fail("load-image", "copied pixels");
    }
  }
  dd->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int objects_before = gdi::LiveObjectCount();
  {
    fuzzing::MemoryFile file(data, size);
    HANDLE bitmap = LoadImageA(nullptr, file.path(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE);
    if (bitmap) {
      if (size < 14) fuzzing::Fail("load-image", "accepted a file shorter than its header");
      // The file header's offset of the rows, counted from the info header behind it.
      const uint64_t rows_at = Unsigned(data + 10, 4);
      CheckBitmap(bitmap, data + 14, size - 14, rows_at > 14 ? rows_at - 14 : ~uint64_t{0});
      if (!DeleteObject(bitmap)) fuzzing::Fail("load-image", "DeleteObject");
    }
  }
  if (size >= 14) {
    // The resource is a copy of just those bytes, so that reading past them is caught.
    const std::vector<uint8_t> dib(data + 14, data + size);
    const kernel::ResourceRecord table[] = {
        {2 /* RT_BITMAP */, nullptr, 122, nullptr, dib.data(), static_cast<uint32_t>(dib.size())}};
    kernel::ResourceTableForTesting(table, 1);
    HANDLE bitmap =
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(122), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (bitmap) {
      CheckBitmap(bitmap, dib.data(), dib.size(), 0);
      if (!DeleteObject(bitmap)) fuzzing::Fail("load-image", "DeleteObject");
    }
    kernel::ResourceTableForTesting(nullptr, 0);
  }
  if (gdi::LiveObjectCount() != objects_before) fuzzing::Fail("load-image", "a GDI object left");
  return 0;
}
