// LoadImageA on a .bmp file of arbitrary bytes, and on the same bytes as a bitmap
// resource (the file header left off): a malformed bitmap gives null, never a crash,
// a read outside the bytes or a huge allocation. A bitmap that loads has the size and
// depth its header gives, every pixel byte really in the input, and an 8-bit one
// keeps its rows exactly as the file holds them and copies into a surface (BitBlt)
// index for index. Every GDI object made is freed again.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ddraw/access.h"
#include "display/bitmap_loaders.h"
#include "fuzz_support.h"
#include "gdi/objects.h"
#include "kernel/resource.h"

namespace {

constexpr int kSurfaceWidth = 64;
constexpr int kSurfaceHeight = 48;

int32_t Signed(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}
uint32_t Unsigned(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// What a plain bottom-up, uncompressed file with a 40-byte header says of itself.
struct PlainFile {
  bool plain = false;
  int32_t width = 0, height = 0;
  uint32_t bits = 0;
  uint64_t pixels_at = 0, stride = 0;
};

PlainFile ReadPlain(const uint8_t* data, size_t size) {
  PlainFile f;
  if (size < 54 || data[0] != 'B' || data[1] != 'M') return f;
  const uint8_t* info = data + 14;
  if (Unsigned(info, 4) != 40 || Unsigned(info + 16, 4) != 0 /* BI_RGB */) return f;
  f.width = Signed(info + 4);
  f.height = Signed(info + 8);
  f.bits = Unsigned(info + 14, 2);
  f.pixels_at = Unsigned(data + 10, 4);
  if (f.width <= 0 || f.height <= 0) return f;
  f.stride = (static_cast<uint64_t>(f.width) * f.bits + 31) / 32 * 4;
  f.plain = f.bits == 1 || f.bits == 4 || f.bits == 8 || f.bits == 24 || f.bits == 32;
  return f;
}

void CheckBitmap(HANDLE handle, const uint8_t* data, size_t size, bool from_file) {
  BITMAP record{};
  if (GetObjectA(handle, sizeof record, &record) != sizeof record) fuzzing::Fail("load-image", "GetObjectA");
  if (record.bmWidth <= 0 || record.bmHeight <= 0 || record.bmWidthBytes <= 0 || !record.bmBits)
    fuzzing::Fail("load-image", "a bitmap without size");
  const uint32_t b = record.bmBitsPixel;
  if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) fuzzing::Fail("load-image", "depth");
  if (static_cast<uint64_t>(record.bmWidthBytes) * 8 < static_cast<uint64_t>(record.bmWidth) * b)
    fuzzing::Fail("load-image", "rows narrower than the width");
  if (!from_file) return;

  const PlainFile f = ReadPlain(data, size);
  if (!f.plain) return;
  if (record.bmWidth != f.width || record.bmHeight != f.height || b != f.bits ||
      static_cast<uint64_t>(record.bmWidthBytes) != f.stride)
    fuzzing::Fail("load-image", "size or depth not the header's");
  const uint64_t bytes = f.stride * static_cast<uint64_t>(f.height);
  if (f.pixels_at + bytes > size) fuzzing::Fail("load-image", "accepted a file without all its pixels");
  if (std::memcmp(record.bmBits, data + f.pixels_at, bytes) != 0) fuzzing::Fail("load-image", "rows changed");
  if (b != 8) return;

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
      const uint8_t want = x < f.width && y < f.height ? data[f.pixels_at + (f.height - 1 - y) * f.stride + x] : 0;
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
      CheckBitmap(bitmap, data, size, true);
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
      CheckBitmap(bitmap, dib.data(), dib.size(), false);
      if (!DeleteObject(bitmap)) fuzzing::Fail("load-image", "DeleteObject");
    }
    kernel::ResourceTableForTesting(nullptr, 0);
  }
  if (gdi::LiveObjectCount() != objects_before) fuzzing::Fail("load-image", "a GDI object left");
  return 0;
}
