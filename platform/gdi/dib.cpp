// Device-independent bitmaps read from their headers, colour tables and rows.
#include "gdi/dib.h"

#include <bit>
#include <cstring>

namespace gdi {
namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool KnownHeaderSize(uint32_t size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

// A colour mask is one run of set bits inside the pixel.
bool UsableMask(uint32_t mask, int bits_per_pixel) {
  if (!mask) return false;
  if (bits_per_pixel < 32 && (mask >> bits_per_pixel) != 0) return false;
  const uint32_t run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;
}

// The widest bitmap side the layer takes; far beyond any screen, and small enough
// that no row or size computation can overflow.
constexpr int64_t kMaxSide = 1 << 16;

}  // namespace

std::unique_ptr<Bitmap> ReadDib(const uint8_t* dib, size_t size, size_t pixels_at) {
  if (!dib || size < 40) return nullptr;
  const uint32_t header_size = U32(dib);
  if (!KnownHeaderSize(header_size) || header_size > size) return nullptr;
  const int64_t width = static_cast<int32_t>(U32(dib + 4));
  const int64_t signed_height = static_cast<int32_t>(U32(dib + 8));
  const uint16_t planes = U16(dib + 12);
  const uint16_t bits = U16(dib + 14);
  const uint32_t compression = U32(dib + 16);
  const uint32_t colours_used = U32(dib + 32);

  const int64_t height = signed_height < 0 ? -signed_height : signed_height;
  if (width <= 0 || height == 0 || width > kMaxSide || height > kMaxSide || planes != 1) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  const bool bitfields = compression == BI_BITFIELDS;
  if (compression != BI_RGB && !(bitfields && (bits == 16 || bits == 32))) return nullptr;

  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = static_cast<int>(width);
  bitmap->height = static_cast<int>(height);
  bitmap->top_down = signed_height < 0;
  bitmap->bits_per_pixel = bits;
  bitmap->stride = static_cast<int>((width * bits + 31) / 32 * 4);

  // Behind the header: the masks, when a 40-byte header asks for them (longer headers
  // carry them inside), then the colour table.
  uint64_t at = header_size;
  if (bitfields) {
    const uint8_t* masks = dib + 40;
    if (header_size == 40) {
      if (size - at < 12) return nullptr;
      at += 12;
    }
    for (int i = 0; i < 3; ++i) bitmap->masks[i] = U32(masks + 4 * i);
    for (uint32_t mask : bitmap->masks) {
      if (!UsableMask(mask, bits)) return nullptr;
    }
  } else if (bits == 16) {
    bitmap->masks[0] = 0x7C00, bitmap->masks[1] = 0x03E0, bitmap->masks[2] = 0x001F;
  } else if (bits == 32) {
    bitmap->masks[0] = 0xFF0000, bitmap->masks[1] = 0x00FF00, bitmap->masks[2] = 0x0000FF;
  }

  // Up to 8 bits a pixel the table has one entry an index unless the header says
  // fewer; above, the header may name an optional table, which colours nothing.
  const uint64_t table_entries = (bits <= 8 && colours_used == 0) ? (1ull << bits) : colours_used;
  if (bits <= 8 && table_entries > (1ull << bits)) return nullptr;
  if (table_entries * 4 > size - at) return nullptr;
  if (bits <= 8) {
    bitmap->colours.assign(static_cast<size_t>(1) << bits, RGBQUAD{0, 0, 0, 0});
    std::memcpy(bitmap->colours.data(), dib + at, static_cast<size_t>(table_entries) * 4);
  }
  at += table_entries * 4;

  if (pixels_at != 0) {
    if (pixels_at < at) return nullptr;  // rows inside the header or the table
    at = pixels_at;
  }
  const uint64_t image_size = static_cast<uint64_t>(bitmap->stride) * static_cast<uint64_t>(height);
  if (at > size || image_size > size - at) return nullptr;
  bitmap->pixels.assign(dib + at, dib + at + image_size);
  return bitmap;
}

std::unique_ptr<Bitmap> ReadBmpFile(const uint8_t* file, size_t size) {
  constexpr size_t kFileHeader = 14;
  if (!file || size < kFileHeader || file[0] != 'B' || file[1] != 'M') return nullptr;
  const uint32_t pixels_at = U32(file + 10);
  if (pixels_at <= kFileHeader) return nullptr;
  return ReadDib(file + kFileHeader, size - kFileHeader, pixels_at - kFileHeader);
}

}  // namespace gdi
