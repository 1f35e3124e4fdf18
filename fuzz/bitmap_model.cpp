#include "bitmap_model.h"

namespace fuzzing {
namespace {

uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// A mask's field of the pixel, as 0-255: the field's value times 255 over its largest
// value, rounded down.
uint32_t Field(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const uint64_t largest = mask >> shift;
  return static_cast<uint32_t>(uint64_t{(pixel & mask) >> shift} * 255 / largest);
}

}  // namespace

BitmapModel ModelBitmap(const uint8_t* dib, size_t size, uint64_t pixels_at) {
  BitmapModel m;
  if (size < 40) return m;
  const uint32_t header = Le(dib, 4);
  const int32_t width = static_cast<int32_t>(Le(dib + 4, 4)), height = static_cast<int32_t>(Le(dib + 8, 4));
  const uint32_t bits = Le(dib + 14, 2), compression = Le(dib + 16, 4), used = Le(dib + 32, 4);
  if (header < 40 || header > size || width <= 0 || height == 0 || height == INT32_MIN) return m;
  m.data = dib;
  m.width = width;
  m.height = height < 0 ? -height : height;
  m.top_down = height < 0;
  m.bits = static_cast<int>(bits);
  m.stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  // Masks: three words right behind a 40-byte header, or the same bytes inside a
  // longer one; without BI_BITFIELDS the 5-5-5 and 8-8-8 layouts.
  uint64_t after_header = header;
  if (compression == 3 /* BI_BITFIELDS */) {
    if (size < 52) return m;
    for (int i = 0; i < 3; ++i) m.masks[i] = Le(dib + 40 + 4 * i, 4);
    if (header == 40) after_header += 12;
  } else if (bits == 16) {
    m.masks[0] = 0x7C00, m.masks[1] = 0x03E0, m.masks[2] = 0x001F;
  } else if (bits == 32) {
    m.masks[0] = 0xFF0000, m.masks[1] = 0x00FF00, m.masks[2] = 0x0000FF;
  }
  m.table_at = after_header;
  m.table_entries = bits <= 8 && used == 0 ? 1ull << bits : used;
  if (bits <= 8 && m.table_entries > 1ull << bits) return m;
  const uint64_t table_end = m.table_at + 4 * m.table_entries;
  m.pixels_at = pixels_at != 0 ? pixels_at : table_end;
  if (table_end > size || m.pixels_at < table_end) return m;
  if (m.stride == 0 || m.pixels_at > size || static_cast<uint64_t>(m.height) > (size - m.pixels_at) / m.stride)
    return m;
  // Rows as they stand: uncompressed, or 16 and 32 bits with masks. Run-length and
  // other compressions give no such rows.
  const bool rows = compression == 0 || (compression == 3 && (bits == 16 || bits == 32));
  m.readable = rows && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
  return m;
}

uint8_t BitmapModel::Index(int x, int y) const {
  const uint8_t* row = data + pixels_at + stride * static_cast<uint64_t>(top_down ? y : height - 1 - y);
  // Pixels narrower than a byte stand leftmost in its high bits.
  const int bit = x * bits;
  return static_cast<uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
}

uint32_t BitmapModel::Colour(int x, int y) const {
  const uint8_t* row = data + pixels_at + stride * static_cast<uint64_t>(top_down ? y : height - 1 - y);
  if (bits <= 8) {
    const uint8_t index = Index(x, y);
    if (index >= table_entries) return 0;               // a colour the table doesn't give is black
    const uint8_t* quad = data + table_at + 4 * index;  // blue, green, red, reserved
    return static_cast<uint32_t>(quad[2]) << 16 | quad[1] << 8 | quad[0];
  }
  if (bits == 24) return Le(row + 3 * x, 3);
  const uint32_t pixel = Le(row + (bits / 8) * x, bits / 8);
  return Field(pixel, masks[0]) << 16 | Field(pixel, masks[1]) << 8 | Field(pixel, masks[2]);
}

}  // namespace fuzzing
