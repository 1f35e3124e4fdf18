// LoadBitmapToSurface and CopyBitmapToSurface: a bitmap resource of the executable, or
// failing that a .bmp file, into an offscreen surface through GDI.
#include <windows.h>

#include <cstring>

#include "display/bitmap_loaders.h"

HRESULT LoadBitmapToSurface(LPDIRECTDRAWSURFACE surface, LPCSTR name) {
  // As a DIB section the bitmap keeps its own colour table and 8-bit pixels, so the
  // copy brings the indices over unchanged.
  HBITMAP bitmap =
      static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(NULL), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!bitmap && !IS_INTRESOURCE(name)) {
    bitmap = static_cast<HBITMAP>(LoadImageA(NULL, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE));
  }
  if (!bitmap) {
    OutputDebugStringA("handle is null\n");
    return E_FAIL;
  }
  const HRESULT result = CopyBitmapToSurface(surface, bitmap, 0, 0);
  if (result != 0) OutputDebugStringA("ddcopybitmap failed\n");
  DeleteObject(bitmap);
  return result;
}

HRESULT CopyBitmapToSurface(LPDIRECTDRAWSURFACE surface, HBITMAP bitmap, int32_t x, int32_t y) {
  if (!bitmap || !surface) return E_FAIL;
  surface->Restore();  // a surface whose memory was lost gets it back

  HDC memory = CreateCompatibleDC(NULL);
  if (!memory) OutputDebugStringA("createcompatible dc failed\n");
  SelectObject(memory, bitmap);

  // The copy covers the whole surface, whatever the bitmap's size. Should the
  // description fail, the size stays 0 and nothing is copied.
  DDSURFACEDESC description;
  std::memset(&description, 0, sizeof description);
  description.dwSize = sizeof description;
  description.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
  surface->GetSurfaceDesc(&description);

  HDC target;
  const HRESULT result = surface->GetDC(&target);
  if (result == 0) {
    BitBlt(target, 0, 0, static_cast<int>(description.dwWidth), static_cast<int>(description.dwHeight), memory, x, y,
           SRCCOPY);
    surface->ReleaseDC(target);
  }
  DeleteDC(memory);
  return result;
}
