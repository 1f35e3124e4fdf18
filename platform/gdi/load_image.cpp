// LoadImageA for bitmaps: a DIB section from one of the executable's bitmap resources
// or from a .bmp file.
#include <vector>

#include "fault/fault.h"
#include "gdi/dib.h"
#include "kernel/file.h"
#include "kernel/resource.h"

namespace {

// The largest .bmp file read: a 4096 x 4096 picture at 32 bits a pixel, far beyond
// what the demo loads, so a huge file can't make the layer allocate without bound.
constexpr size_t kMaxBitmapFile = 64u << 20;

std::unique_ptr<gdi::Bitmap> LoadFromFile(LPCSTR path) {
  if (!path || IS_INTRESOURCE(path)) return nullptr;
  std::vector<uint8_t> file;
  if (!kernel::ReadWholeFile(path, kMaxBitmapFile, &file)) return nullptr;
  return gdi::ReadBmpFile(file.data(), file.size());
}

std::unique_ptr<gdi::Bitmap> LoadFromResource(HINSTANCE instance, LPCSTR name) {
  // A null instance asks for the system's own bitmaps, of which the layer has none.
  if (!instance || !kernel::IsOwnModule(instance)) return nullptr;
  const kernel::ResourceRecord* resource = kernel::FindResourceRecord(name, RT_BITMAP);
  if (!resource) return nullptr;
  return gdi::ReadDib(resource->data, resource->size, 0);
}

}  // namespace

// Supports IMAGE_BITMAP at the bitmap's own size (cx = cy = 0) as a DIB section
// (LR_CREATEDIBSECTION), from a resource of the instance or, with LR_LOADFROMFILE,
// from the .bmp file of that name. Other images, sizes and flags, a missing resource
// or file and a malformed bitmap give null. The bitmap is the caller's, to be freed
// with DeleteObject.
HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (fault::Injected(FaultOp::LoadImageA)) return nullptr;
  if (type != IMAGE_BITMAP || cx != 0 || cy != 0) return nullptr;
  if ((flags & ~(LR_CREATEDIBSECTION | LR_LOADFROMFILE)) != 0 || !(flags & LR_CREATEDIBSECTION)) return nullptr;
  std::unique_ptr<gdi::Bitmap> bitmap =
      (flags & LR_LOADFROMFILE) ? LoadFromFile(name) : LoadFromResource(instance, name);
  if (!bitmap) return nullptr;
  return gdi::Register(bitmap.release());
}
