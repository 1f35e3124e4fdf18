#include "palette_model.h"

#include <algorithm>

namespace fuzzing {
namespace {

PaletteBytes Ramp() {
  PaletteBytes p{};
  for (int i = 0; i < 256; ++i) {
    p[4 * i] = static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7);
    p[4 * i + 1] = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
    p[4 * i + 2] = static_cast<uint8_t>((i & 3) * 85);
    p[4 * i + 3] = 0;
  }
  return p;
}

uint32_t Little(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The colour count the header announces, as a signed 32-bit value: biClrUsed, or 2 to
// the bits per pixel when that is 0.
int64_t Announced(uint32_t bits, uint32_t used) {
  if (used != 0) return static_cast<int32_t>(used);
  return int64_t{1} << bits;
}

}  // namespace

PaletteBytes PaletteFromResource(const uint8_t* data, size_t size) {
  PaletteBytes p = Ramp();
  if (size < 40) return p;
  const uint32_t header_size = Little(data, 4), bits = Little(data + 14, 2), used = Little(data + 32, 4);
  if (header_size < 40 || bits > 8) return p;
  const int64_t carried = header_size < size ? static_cast<int64_t>((size - header_size) / 4) : 0;
  const int64_t n = std::min({Announced(bits, used), int64_t{256}, carried});
  for (int64_t k = 0; k < n; ++k) {
    const uint8_t* quad = data + header_size + 4 * k;
    p[4 * k] = quad[2];
    p[4 * k + 1] = quad[1];
    p[4 * k + 2] = quad[0];
    p[4 * k + 3] = 0;
  }
  return p;
}

PaletteBytes PaletteFromFile(const uint8_t* data, size_t size) {
  PaletteBytes p = Ramp();
  uint8_t header[40] = {};  // what the file lacks of its headers reads as zero
  for (size_t i = 14; i < 54 && i < size; ++i) header[i - 14] = data[i];
  const size_t table = size > 54 ? std::min<size_t>(size - 54, 1024) : 0;
  if (table) std::copy(data + 54, data + 54 + table, p.begin());
  const uint32_t header_size = Little(header, 4), bits = Little(header + 14, 2), used = Little(header + 32, 4);
  if (header_size != 40 || bits > 8) return p;
  const int64_t n = std::min({Announced(bits, used), int64_t{256}, static_cast<int64_t>(table / 4)});
  for (int64_t k = 0; k < n; ++k) std::swap(p[4 * k], p[4 * k + 2]);
  return p;
}

PaletteBytes EntriesOf(IDirectDrawPalette* palette) {
  PALETTEENTRY entries[256];
  PaletteBytes p{};
  if (palette->GetEntries(0, 0, 256, entries) != DD_OK) return p;
  for (int i = 0; i < 256; ++i) {
    p[4 * i] = entries[i].peRed;
    p[4 * i + 1] = entries[i].peGreen;
    p[4 * i + 2] = entries[i].peBlue;
    p[4 * i + 3] = entries[i].peFlags;
  }
  return p;
}

}  // namespace fuzzing
