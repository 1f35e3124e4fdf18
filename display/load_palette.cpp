// LoadBitmapPalette: the display palette from the colour table of a bitmap, which is
// a resource of the executable or, failing that, a .bmp file of that name.
#include <windows.h>

#include <cstring>

#include "display/bitmap_loaders.h"

namespace {

constexpr int PaletteSize = 256;

// The default colours, a 3-3-2 ramp: bits 7-5 of the index choose red, bits 4-2
// green, bits 1-0 blue. Every entry a bitmap doesn't set keeps these.
void FillDefaultRamp(PALETTEENTRY* entries) {
  for (int i = 0; i < PaletteSize; ++i) {
    entries[i].peRed = static_cast<BYTE>(((i >> 5) & 7) * 255 / 7);
    entries[i].peGreen = static_cast<BYTE>(((i >> 2) & 7) * 255 / 7);
    entries[i].peBlue = static_cast<BYTE>((i & 3) * 85);
    entries[i].peFlags = 0;
  }
}

// The colours a header announces: biClrUsed, or all that its bits can tell apart.
LONG AnnouncedColours(const BITMAPINFOHEADER& header) {
  if (header.biClrUsed != 0) return static_cast<LONG>(header.biClrUsed);
  return 1 << header.biBitCount;
}

// How many entries to take: what the header announces, but never more than the
// palette holds nor more than the bitmap really carries.
DWORD EntriesToTake(LONG announced, DWORD carried) {
  if (announced <= 0) return 0;
  DWORD count = static_cast<DWORD>(announced);
  if (count > PaletteSize) count = PaletteSize;
  if (count > carried) count = carried;
  return count;
}

// A resource: any header of 40 bytes or more, its colour table right behind it.
// The flags bytes stay 0.
void TakeResourceColours(HRSRC resource, PALETTEENTRY* entries) {
  const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(NULL, resource)));
  if (!data) {
    OutputDebugStringA("lock resource failed\n");
    return;
  }
  const DWORD size = SizeofResource(NULL, resource);
  if (size < sizeof(BITMAPINFOHEADER)) return;  // too short for any header
  BITMAPINFOHEADER header;
  std::memcpy(&header, data, sizeof header);
  if (header.biSize < 40 || header.biBitCount > 8) return;
  const DWORD carried = header.biSize < size ? (size - header.biSize) / 4 : 0;  // whole RGBQUADs
  const DWORD count = EntriesToTake(AnnouncedColours(header), carried);
  const BYTE* table = data + header.biSize;
  for (DWORD k = 0; k < count; ++k) {
    const BYTE* quad = table + 4 * k;  // blue, green, red, reserved
    entries[k].peRed = quad[2];
    entries[k].peGreen = quad[1];
    entries[k].peBlue = quad[0];
    entries[k].peFlags = 0;
  }
}

// A file: the 1,024 bytes behind a 40-byte header read straight over the whole table.
// Entries it announces get red and blue swapped into place and keep the file's
// reserved byte as their flags; the rest keep the bytes as read.
void TakeFileColours(LPCSTR path, PALETTEENTRY* entries) {
  const HFILE file = _lopen(path, OF_READ);
  if (file == HFILE_ERROR) return;
  BITMAPFILEHEADER file_header;
  BITMAPINFOHEADER header;
  // A file too short for its headers leaves them zero, which no test accepts.
  std::memset(&file_header, 0, sizeof file_header);
  std::memset(&header, 0, sizeof header);
  _lread(file, &file_header, sizeof file_header);
  _lread(file, &header, sizeof header);
  UINT table_bytes = _lread(file, entries, PaletteSize * sizeof(PALETTEENTRY));
  _lclose(file);
  if (table_bytes == static_cast<UINT>(HFILE_ERROR)) table_bytes = 0;
  if (header.biSize != 40 || header.biBitCount > 8) return;
  const DWORD count = EntriesToTake(AnnouncedColours(header), table_bytes / 4);  // whole entries read
  for (DWORD k = 0; k < count; ++k) {
    const BYTE blue = entries[k].peRed;  // read in the file's order: blue, green, red
    entries[k].peRed = entries[k].peBlue;
    entries[k].peBlue = blue;
  }
}

}  // namespace

LPDIRECTDRAWPALETTE LoadBitmapPalette(LPDIRECTDRAW direct_draw, LPCSTR name) {
  PALETTEENTRY entries[PaletteSize];
  FillDefaultRamp(entries);
  if (name) {
    const HRSRC resource = FindResourceA(NULL, name, RT_BITMAP);
    if (resource) {
      TakeResourceColours(resource, entries);
    } else if (!IS_INTRESOURCE(name)) {
      TakeFileColours(name, entries);
    }
  }
  LPDIRECTDRAWPALETTE palette = NULL;
  if (direct_draw->CreatePalette(DDPCAPS_8BIT, entries, &palette, NULL) < 0) return NULL;
  return palette;
}
