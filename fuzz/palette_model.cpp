#include "palette_model.h"

#include <algorithm>

namespace fuzzing {
namespace {

// Byte b (red, green, blue, flags) of ramp entry i: bits 7-5 of the index choose red,
// 4-2 green, 1-0 blue, each spread evenly over 0-255; flags 0.
int RampByte(int i, int b) {
  const int levels[4] = {((i >> 5) & 7) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 85, 0};
  return levels[b];
}

bool IsRamp(const PaletteBytes& p, int i) {
  for (int b = 0; b < 4; ++b) {
    if (p[4 * i + b] != RampByte(i, b)) return false;
  }
  return true;
}

uint32_t Little(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The entries a header announces, as the format counts them: biClrUsed, read as a
// signed count, or 2 to the bits a pixel when that is 0. None above 8 bits a pixel.
int64_t Announced(const uint8_t* header) {
  const uint32_t bits = Little(header + 14, 2), used = Little(header + 32, 4);
  if (bits > 8) return 0;
  return used != 0 ? static_cast<int32_t>(used) : int64_t{1} << bits;
}

// Entry k holds the colour table's quad (blue, green, red, reserved).
bool IsQuad(const PaletteBytes& p, int k, const uint8_t* quad) {
  return p[4 * k] == quad[2] && p[4 * k + 1] == quad[1] && p[4 * k + 2] == quad[0];
}

// Entries 0 and 255 are the system's black and white, flags 0: a palette made without
// DDPCAPS_ALLOW256, as LoadBitmapPalette makes it, keeps them whatever it is given.
const char* EndsBroken(const PaletteBytes& p) {
  const uint8_t ends[2][4] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  if (!std::equal(ends[0], ends[0] + 4, p.begin()) || !std::equal(ends[1], ends[1] + 4, p.begin() + 4 * 255))
    return "the system's ends: entry 0 not black or 255 not white";
  return nullptr;
}

bool IsEnd(int i) { return i == 0 || i == 255; }

}  // namespace

const char* ResourcePaletteBroken(const uint8_t* data, size_t size, const PaletteBytes& got) {
  int64_t taken = 0;
  uint64_t carried = 0;
  if (size >= 40 && Little(data, 4) >= 40) {
    const uint32_t header = Little(data, 4);
    carried = header < size ? (size - header) / 4 : 0;
    taken = std::clamp<int64_t>(std::min<int64_t>(Announced(data), static_cast<int64_t>(carried)), 0, 256);
  }
  if (const char* broken = EndsBroken(got)) return broken;
  for (int i = 1; i < 255; ++i) {
    if (got[4 * i + 3] != 0) return "flags: a resource's entry with flags";
    if (i < taken && !IsQuad(got, i, data + Little(data, 4) + 4 * i)) return "in order: an entry not the table's";
    if (i >= taken && static_cast<uint64_t>(i) >= carried && !IsRamp(got, i)) return "nothing past the data";
    if (i >= taken && !IsRamp(got, i)) return "the ramp otherwise";
  }
  return nullptr;
}

const char* FilePaletteBroken(const uint8_t* data, size_t size, const PaletteBytes& got) {
  constexpr size_t kTable = 14 + 40;
  // The whole entries the file holds behind its headers, at most the palette's 256.
  const int64_t carried = size > kTable ? std::min<int64_t>((size - kTable) / 4, 256) : 0;
  // A last entry the file holds only part of: those bytes over the ramp's.
  const int64_t part = size > kTable && carried < 256 ? (size - kTable) % 4 : 0;
  int64_t taken = 0;
  if (size >= kTable && Little(data + 14, 4) == 40) taken = std::clamp<int64_t>(Announced(data + 14), 0, carried);
  if (const char* broken = EndsBroken(got)) return broken;
  for (int i = 0; i < 256; ++i) {
    if (IsEnd(i)) continue;
    // Only where the file has bytes: a pointer further on would be past the data.
    const uint8_t* quad = i < carried || (i == carried && part) ? data + kTable + 4 * i : nullptr;
    if (i < taken && (!IsQuad(got, i, quad) || got[4 * i + 3] != quad[3])) return "in order: an entry not the table's";
    if (i >= taken && i < carried && !std::equal(quad, quad + 4, got.begin() + 4 * i))
      return "an entry not announced is not the file's bytes as they stand";
    for (int b = 0; i >= carried && b < 4; ++b) {
      const int want = i == carried && b < part ? quad[b] : RampByte(i, b);
      if (got[4 * i + b] != want) return "nothing past the data: an entry the file doesn't hold";
    }
  }
  return nullptr;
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
