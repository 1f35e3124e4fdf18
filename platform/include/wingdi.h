// GDI of quib's platform layer: device contexts, pens and lines, bitmaps and
// BitBlt. Device contexts come from memory (CreateCompatibleDC) or from a
// DirectDraw surface (IDirectDrawSurface::GetDC) and draw into its own pixels.
#pragma once

#include "windef.h"

// Red comes first here while RGBQUAD starts with blue, so entries must be converted field by
// field; a straight copy would swap the two.
typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

#pragma pack(push, 2)
// The packing of 2 keeps bfSize at offset 2, straight after the 16-bit bfType. Natural alignment
// would move it to 4 and make the struct 16 bytes, no longer matching the header stored in a file.
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Declared with one entry, but a longer colour table runs on past the struct, so
  // sizeof(BITMAPINFO) counts only the first colour.
  RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP;

static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(PALETTEENTRY) == 4 && sizeof(RGBQUAD) == 4);

// Red lies in the lowest byte: RGB(255, 128, 0) is 0x000080FF. Each part is cut to a byte first,
// so 256 becomes 0 rather than spilling into the next colour.
#define RGB(r, g, b)                                                                              \
  (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<DWORD>(static_cast<BYTE>(g)) << 8) | \
                         (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(static_cast<WORD>(rgb) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3

#define DIB_RGB_COLORS 0

#define PS_SOLID 0
#define PS_DASH 1
#define PS_NULL 5

#define SRCCOPY 0x00CC0020u

#define GDI_ERROR (static_cast<DWORD>(0xFFFFFFFFu))
// All bits set, not null, so a plain null test doesn't catch it.
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
// Returns the object it replaces, which callers keep to select back before deleting their own.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
BOOL WINAPI DeleteObject(HGDIOBJ ho);
int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv);
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI LineTo(HDC hdc, int x, int y);

HDC WINAPI CreateCompatibleDC(HDC hdc);
BOOL WINAPI DeleteDC(HDC hdc);
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
