// The default palette and the nearest-index match of a COLORREF.
#include "gdi/colour.h"

#include <array>

namespace gdi {
namespace {

// Where the static colours sit in the palette, ten at each end. The order pairs with kStatic: its
// entry 10, the cream, lands at index 246.
constexpr int kStaticIndices[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255};

constexpr std::array<PALETTEENTRY, 256> MakeDefaultColours() {
  constexpr PALETTEENTRY kStatic[20] = {{0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
                                        {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
                                        {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
                                        {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
                                        {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};
  std::array<PALETTEENTRY, 256> colours{};
  for (int i = 0; i < 20; ++i) colours[kStaticIndices[i]] = kStatic[i];
  return colours;
}

constexpr std::array<PALETTEENTRY, 256> kDefaultColours = MakeDefaultColours();

// The channels are subtracted as ints, so negative differences are fine, and the largest sum, 3 *
// 255 * 255 = 195075, fits easily.
int Distance(const PALETTEENTRY& entry, COLORREF colour) {
  const int red = entry.peRed - GetRValue(colour);
  const int green = entry.peGreen - GetGValue(colour);
  const int blue = entry.peBlue - GetBValue(colour);
  return red * red + green * green + blue * blue;
}

}  // namespace

const PALETTEENTRY* DefaultColours() { return kDefaultColours.data(); }

BYTE NearestIndex(const PALETTEENTRY* entries, COLORREF colour) {
  int best = -1;
  int best_distance = 0;
  auto consider = [&](const PALETTEENTRY* table, int index) {
    const int distance = Distance(table[index], colour);
    // The first entry is taken whatever its distance; after that only a strictly smaller one
    // replaces it, which keeps the lowest index among equals.
    if (best < 0 || distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  };
  if (entries) {
    for (int index = 0; index < 256; ++index) consider(entries, index);
  } else {
    // The black filler between the static colours could only tie with index 0, so it is skipped.
    // RGB(200, 200, 200) gives 7, at distance 3 * 64 = 192, ahead of index 8 at 528.
    for (int index : kStaticIndices) consider(kDefaultColours.data(), index);
  }
  return static_cast<BYTE>(best);
}

}  // namespace gdi
