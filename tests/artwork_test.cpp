// The committed artwork: bitmap 122 (the glyph sheet), bitmap 123 (the logo,
// whose colour table is the display palette) and the application icon, read
// from res/ as the resource list embeds them. The expectations are written
// from the facts the demo relies on, not from the generator in tools/artwork.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kColourKey = 33;

Bytes ReadFile(const std::string& name) {
  std::ifstream in(std::string(QUIB_SOURCE_DIR) + "/res/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t U16(const Bytes& b, std::size_t at) { return static_cast<std::uint32_t>(b.at(at) | b.at(at + 1) << 8); }

std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

struct Rgb {
  int red, green, blue;
};

// The 256 colours both bitmaps carry: black, the yellow ramp (with the odd
// entry 17), magenta for the colour key, the eight blues of the glyphs, white.
std::vector<Rgb> DisplayColours() {
  std::vector<Rgb> colours{{0, 0, 0}};
  for (int level : {8, 16, 24, 33, 41, 49, 57, 66, 74, 82, 90, 99, 107, 115, 123, 132})
    colours.push_back({level, level, 0});
  colours.push_back({132, 132, 66});
  for (int level : {140, 148, 156, 165, 173, 181, 189, 198, 206, 214, 222, 231, 239, 247, 255})
    colours.push_back({level, level, 0});
  colours.push_back({255, 0, 255});
  for (Rgb blue : {Rgb{0, 192, 224}, Rgb{0, 160, 192}, Rgb{0, 128, 160}, Rgb{0, 96, 128}, Rgb{0, 64, 96},
                   Rgb{0, 64, 96}, Rgb{0, 32, 64}, Rgb{0, 0, 32}})
    colours.push_back(blue);
  colours.resize(256, Rgb{255, 255, 255});
  return colours;
}

// A loaded 8-bit bitmap file: its pixels, top row first.
struct Picture {
  std::uint32_t width = 0, height = 0;
  Bytes pixels;
  int At(std::uint32_t x, std::uint32_t y) const { return pixels.at(y * width + x); }
};

Picture Pixels(const Bytes& file) {
  Picture p;
  p.width = U32(file, 18);
  p.height = U32(file, 22);
  for (std::uint32_t y = 0; y < p.height; ++y) {
    const std::size_t row = 1078 + std::size_t{p.width} * (p.height - 1 - y);  // bottom-up
    p.pixels.insert(p.pixels.end(), file.begin() + static_cast<std::ptrdiff_t>(row),
                    file.begin() + static_cast<std::ptrdiff_t>(row + p.width));
  }
  return p;
}

struct BitmapFacts {
  const char* name;
  const char* file;
  std::uint32_t width, height, image_size, clr_used, dib_size;
};

class BitmapFileTest : public testing::TestWithParam<BitmapFacts> {};

TEST_P(BitmapFileTest, IsAnUncompressed8BitBitmapWithThePackedDibOfItsResource) {
  const BitmapFacts& f = GetParam();
  const Bytes b = ReadFile(f.file);
  ASSERT_EQ(b.size(), 14 + f.dib_size);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(U32(b, 2), b.size());
  EXPECT_EQ(U32(b, 10), 14u + 40u + 1024u);  // pixels right after the colour table
  EXPECT_EQ(U32(b, 14), 40u);                // BITMAPINFOHEADER
  EXPECT_EQ(U32(b, 18), f.width);
  EXPECT_EQ(U32(b, 22), f.height);  // positive: bottom row first
  EXPECT_EQ(U16(b, 26), 1u);        // planes
  EXPECT_EQ(U16(b, 28), 8u);        // bits per pixel
  EXPECT_EQ(U32(b, 30), 0u);        // BI_RGB
  EXPECT_EQ(U32(b, 34), f.image_size);
  EXPECT_EQ(U32(b, 46), f.clr_used);
}

TEST_P(BitmapFileTest, CarriesTheDisplayColoursAsRgbQuads) {
  const Bytes b = ReadFile(GetParam().file);
  ASSERT_GE(b.size(), 1078u);
  const std::vector<Rgb> colours = DisplayColours();
  for (std::size_t k = 0; k < 256; ++k) {
    const std::size_t at = 54 + 4 * k;
    EXPECT_EQ(b[at + 0], colours[k].blue) << "entry " << k;
    EXPECT_EQ(b[at + 1], colours[k].green) << "entry " << k;
    EXPECT_EQ(b[at + 2], colours[k].red) << "entry " << k;
    EXPECT_EQ(b[at + 3], 0) << "entry " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Artwork, BitmapFileTest,
                         testing::Values(BitmapFacts{"Glyphs122", "glyphs.bmp", 320, 200, 64000, 256, 65064},
                                         BitmapFacts{"Logo123", "logo.bmp", 256, 148, 37888, 0, 38952}),
                         [](const testing::TestParamInfo<BitmapFacts>& p) { return std::string(p.param.name); });

// The characters with a glyph in ascending code order; the m-th (from 1)
// has the cell in column m / 6, row m % 6.
constexpr const char kGlyphCharacters[] = "!'(),-.0123456789:?abcdefghijklmnopqrstuvwxyz";

struct Cell {
  std::uint32_t column, row;
};

Cell CellOf(std::size_t index_from_zero) {
  const auto m = static_cast<std::uint32_t>(index_from_zero + 1);
  return {m / 6, m % 6};
}

class GlyphSheetTest : public testing::Test {
 protected:
  void SetUp() override {
    const Bytes b = ReadFile("glyphs.bmp");
    ASSERT_EQ(b.size(), 14u + 65064u);
    sheet_ = Pixels(b);
  }
  // Every value in the 32x32 cell at column i, row j, rows [top, bottom).
  std::set<int> ValuesIn(Cell c, std::uint32_t top = 0, std::uint32_t bottom = 32) const {
    std::set<int> values;
    for (std::uint32_t y = top; y < bottom; ++y)
      for (std::uint32_t x = 0; x < 32; ++x) values.insert(sheet_.At(32 * c.column + x, 32 * c.row + y));
    return values;
  }
  Picture sheet_;
};

TEST_F(GlyphSheetTest, EachGlyphIsDrawnInTheBlueShadesOnTheColourKey) {
  for (std::size_t k = 0; k + 1 < sizeof kGlyphCharacters; ++k) {
    const std::set<int> values = ValuesIn(CellOf(k));
    EXPECT_TRUE(values.count(kColourKey)) << kGlyphCharacters[k];
    int blues = 0;
    for (int v : values) {
      EXPECT_TRUE(v == kColourKey || (v >= 34 && v <= 41)) << kGlyphCharacters[k] << " holds " << v;
      blues += v >= 34 && v <= 41;
    }
    EXPECT_GE(blues, 3) << kGlyphCharacters[k] << " should be shaded, not flat";
  }
}

TEST_F(GlyphSheetTest, BlankCellsAndMarginsHoldOnlyTheColourKey) {
  for (Cell blank : {Cell{0, 0}, Cell{7, 4}, Cell{7, 5}})
    EXPECT_EQ(ValuesIn(blank), std::set<int>{kColourKey}) << blank.column << "," << blank.row;
  for (std::uint32_t y = 0; y < 200; ++y)
    for (std::uint32_t x = 0; x < 320; ++x)
      if (x >= 256 || y >= 192) {
        ASSERT_EQ(sheet_.At(x, y), kColourKey) << x << "," << y;
      }
}

TEST_F(GlyphSheetTest, OnlyTheCommaReachesTheHiddenBottomRowOfItsCell) {
  for (std::size_t k = 0; k + 1 < sizeof kGlyphCharacters; ++k) {
    const bool touches = ValuesIn(CellOf(k), 31, 32) != std::set<int>{kColourKey};
    EXPECT_EQ(touches, kGlyphCharacters[k] == ',') << kGlyphCharacters[k];
  }
}

TEST_F(GlyphSheetTest, NeighbouringGlyphsInAScrollerLineNeverTouch) {
  // The scroller puts cells side by side: a glyph keeps its outer columns clear.
  for (std::size_t k = 0; k + 1 < sizeof kGlyphCharacters; ++k)
    for (std::uint32_t x : {0u, 31u})
      for (std::uint32_t y = 0; y < 32; ++y) {
        const Cell c = CellOf(k);
        EXPECT_EQ(sheet_.At(32 * c.column + x, 32 * c.row + y), kColourKey) << kGlyphCharacters[k];
      }
}

TEST(LogoTest, IsAYellowEllipseOnTheColourKey) {
  const Bytes b = ReadFile("logo.bmp");
  ASSERT_EQ(b.size(), 14u + 38952u);
  const Picture logo = Pixels(b);
  std::set<int> inside;
  for (std::uint32_t y = 0; y < 148; ++y)
    for (std::uint32_t x = 0; x < 256; ++x) {
      // Pixel centres against the ellipse that fills the bitmap; pixels on the
      // very edge may go either way.
      const double u = (x + 0.5 - 128.0) / 128.0, v = (y + 0.5 - 74.0) / 74.0;
      const double r2 = u * u + v * v;
      const int p = logo.At(x, y);
      if (r2 > 1.0 + 1e-9) {
        ASSERT_EQ(p, kColourKey) << x << "," << y;
      } else if (r2 < 1.0 - 1e-9) {
        ASSERT_LE(p, 32) << x << "," << y;
        inside.insert(p);
      }
    }
  EXPECT_TRUE(inside.count(0)) << "the black letters";
  EXPECT_GE(inside.size(), 20u) << "shaded along the yellow ramp";
}

TEST(IconTest, HoldsTheUsualSizes) {
  const Bytes b = ReadFile("quib.ico");
  ASSERT_GE(b.size(), 6u);
  EXPECT_EQ(U16(b, 0), 0u);
  EXPECT_EQ(U16(b, 2), 1u);  // icon, not cursor
  std::set<std::uint32_t> sizes;
  for (std::uint32_t k = 0; k < U16(b, 4); ++k) {
    const std::size_t entry = 6 + 16 * std::size_t{k};
    const std::uint32_t size = b.at(entry) == 0 ? 256 : b.at(entry);
    EXPECT_EQ(b.at(entry + 1) == 0 ? 256u : b.at(entry + 1), size);
    EXPECT_LE(std::size_t{U32(b, entry + 12)} + U32(b, entry + 8), b.size());
    sizes.insert(size);
  }
  for (std::uint32_t wanted : {16u, 32u, 48u, 256u}) EXPECT_TRUE(sizes.count(wanted)) << wanted;
}

}  // namespace
