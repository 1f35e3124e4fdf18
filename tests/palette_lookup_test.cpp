// The colour step of a flip: indices through the palette into 32-bit pixels.
#include "video/pixels/palette_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace video {
namespace {

// A palette in which every entry differs in each channel from its neighbours.
std::vector<PALETTEENTRY> TestPalette() {
  std::vector<PALETTEENTRY> palette(256);
  for (int i = 0; i < 256; ++i) {
    palette[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
  }
  return palette;
}

TEST(BuildLookup, PacksEachEntryAsOpaqueArgb) {
  const std::vector<PALETTEENTRY> palette = TestPalette();
  uint32_t lookup[256];
  BuildLookup(palette.data(), lookup);
  EXPECT_EQ(lookup[0], 0xFF00FF00u);
  EXPECT_EQ(lookup[1], 0xFF01FE07u);
  EXPECT_EQ(lookup[33], 0xFF21DEE7u);
  EXPECT_EQ(lookup[255], 0xFFFF00F9u);
}

TEST(BuildLookup, NoPaletteIsBlack) {
  uint32_t lookup[256];
  BuildLookup(nullptr, lookup);
  for (uint32_t pixel : lookup) ASSERT_EQ(pixel, 0xFF000000u);
  BuildRgbaLookup(nullptr, lookup);
  for (uint32_t pixel : lookup) ASSERT_EQ(pixel, 0xFF000000u);
}

// A canvas's pixels are red, green, blue, alpha bytes in memory.
TEST(BuildRgbaLookup, EachEntryIsItsBytesInCanvasOrder) {
  const std::vector<PALETTEENTRY> palette = TestPalette();
  uint32_t lookup[256];
  BuildRgbaLookup(palette.data(), lookup);
  for (int i = 0; i < 256; ++i) {
    uint8_t bytes[4];
    std::memcpy(bytes, &lookup[i], 4);
    ASSERT_EQ(bytes[0], palette[i].peRed) << i;
    ASSERT_EQ(bytes[1], palette[i].peGreen) << i;
    ASSERT_EQ(bytes[2], palette[i].peBlue) << i;
    ASSERT_EQ(bytes[3], 0xFF) << i;
  }
}

// The cache builds its colours again exactly when the palette's version or the
// format differs from the last call's, or after Forget.
TEST(PaletteCache, RebuildsOnlyForANewVersionOrFormat) {
  const std::vector<PALETTEENTRY> palette = TestPalette();
  int built = 0;
  const auto grey = [&built](uint8_t r, uint8_t, uint8_t) {
    built += 1;
    return uint32_t{r};
  };
  PaletteCache cache;
  const struct {
    uint64_t version;
    uint32_t format;
    bool rebuilt;
  } kCalls[] = {{7, 1, true}, {7, 1, false}, {8, 1, true}, {8, 2, true}, {8, 2, false}, {7, 2, true}};
  for (const auto& call : kCalls) {
    const int before = built;
    const uint32_t* colours = cache.Colours(palette.data(), call.version, call.format, grey);
    EXPECT_EQ(built - before, call.rebuilt ? 256 : 0) << call.version << " " << call.format;
    EXPECT_EQ(colours[200], 200u);
  }
  cache.Forget();
  const int before = built;
  cache.Colours(palette.data(), 7, 2, grey);
  EXPECT_EQ(built - before, 256);
}

// The ARGB and canvas lookups share one cache only by building again between them.
TEST(PaletteCache, ArgbAndRgbaAreTheLookupsOfTheirFormats) {
  const std::vector<PALETTEENTRY> palette = TestPalette();
  uint32_t argb[256], rgba[256];
  BuildLookup(palette.data(), argb);
  BuildRgbaLookup(palette.data(), rgba);
  PaletteCache cache;
  EXPECT_EQ(std::memcmp(cache.Argb(palette.data(), 1), argb, sizeof argb), 0);
  EXPECT_EQ(std::memcmp(cache.Rgba(palette.data(), 1), rgba, sizeof rgba), 0);
  EXPECT_EQ(cache.Argb(nullptr, 2)[33], 0xFF000000u);
}

// A 5x3 frame in rows of 8 bytes into 32-bit rows of 7 pixels: every pixel is its
// index's colour, and the bytes past each row's end stay as they were.
TEST(ExpandIndices, FillsTheAreaAndNothingElse) {
  constexpr int kWidth = 5, kHeight = 3, kIndexPitch = 8, kPixelPitch = 7 * 4;
  std::vector<uint8_t> indices(kIndexPitch * kHeight, 0xEE);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) indices[y * kIndexPitch + x] = static_cast<uint8_t>(y * 50 + x * 13);
  }
  uint32_t lookup[256];
  BuildLookup(TestPalette().data(), lookup);
  std::vector<uint8_t> pixels(kPixelPitch * kHeight + 16, 0xAB);
  ExpandIndices(indices.data(), kIndexPitch, kWidth, kHeight, lookup, pixels.data(), kPixelPitch);

  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < 7; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, &pixels[y * kPixelPitch + x * 4], 4);
      if (x >= kWidth) {
        EXPECT_EQ(pixel, 0xABABABABu) << x << "," << y;
        continue;
      }
      const int index = y * 50 + x * 13;
      const uint32_t expected =
          0xFF000000u | uint32_t(index) << 16 | uint32_t(255 - index) << 8 | uint32_t(index * 7 & 255);
      EXPECT_EQ(pixel, expected) << x << "," << y;
    }
  }
  for (size_t i = kPixelPitch * kHeight; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], 0xAB);
}

}  // namespace
}  // namespace video
