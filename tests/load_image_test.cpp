// LoadImageA: DIB sections from resources and .bmp files of every depth, header and
// row order it reads, checked pixel by pixel through BitBlt against what the bitmap
// was made to show; the requests it refuses; malformed files and resources.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fault/fault.h"
#include "gdi/bitmap.h"
#include "gdi/objects.h"
#include "support/bitmap_fixtures.h"
#include "support/gdi_readback.h"
#include "support/malformed_bitmaps.h"
#include "windows.h"

namespace {

using fixtures::BitmapRecipe;

// Builds small bitmaps from recipes, loads them through LoadImageA from a file or a resource, and
// blits them into 8-bit pixels to compare palette indices. ColourNumber fixes the picture, a Depth
// row says how its numbers become pixel bits and colours, RecipeFor makes a bitmap of that, and
// TargetPalette puts the same colours at known indices, so a wrong decode shows up as a wrong
// index. Other tests cover unchanged 8-bit indices, refused requests and damaged input. The
// fixture compares the count of live GDI objects around each test, so a test must delete what it
// loads.
constexpr int kWidth = 13;  // odd, so that rows of 1, 4, 8 and 24 bits carry padding
constexpr int kHeight = 5;
constexpr int kColours = 12;  // distinct colours in each picture below

// The picture every test bitmap shows: colour number k at (x, y).
int ColourNumber(int x, int y) { return (x + 3 * y + (x * y) / 2) % kColours; }

// Where colour number k stands in the target's palette.
int PaletteIndexOf(int k) { return 200 - 7 * k; }

COLORREF Rgb(int r, int g, int b) { return RGB(r, g, b); }

// One pixel format under test. bits_of and colour_of must describe the same colour for the same k:
// the first goes into the bitmap, the second into the target palette, and the test passes only if
// the loader's decoding joins the two.
struct Depth {
  // Becomes part of the generated test name, so letters and digits only.
  const char* name;
  int colours;  // how many colour numbers the depth shows
  uint16_t bits;
  uint32_t compression;
  // Red, green and blue, in that order; left zero for the BI_RGB formats.
  uint32_t masks[3];
  // The colour number k as the pixel's bits, and the colour those bits show.
  uint32_t (*bits_of)(int k);
  COLORREF (*colour_of)(int k);
};

// For formats with a colour table the pixel holds the colour number itself, and the table turns it
// into a colour.
uint32_t Index(int k) { return static_cast<uint32_t>(k); }
// Shared by RecipeFor, which writes these colours into the bitmap's table, and by the table
// formats' colour_of, so both sides agree.
COLORREF TableColour(int k) {
  const RGBQUAD c = fixtures::DistinctColour(3 * k + 1);
  return Rgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
}
// 5-, 6- and 8-bit fields of colour number k, all numbers far apart.
int R5(int k) { return (5 * k + 3) % 32; }
// Differs from G6 once 11 * k + 1 reaches 32: for k = 3 the sum is 34, which gives 2 here and 34
// in six bits.
int G5(int k) { return (11 * k + 1) % 32; }
int G6(int k) { return (11 * k + 1) % 64; }
int B5(int k) { return (3 * k + 7) % 32; }
int R8(int k) { return 20 * k + 5; }
int G8(int k) { return 255 - 19 * k; }
// Wraps within the byte: k = 4 gives 238, k = 5 gives 275 % 256 = 19.
int B8(int k) { return (90 + 37 * k) % 256; }

// 8 bits is left out because those bitmaps keep their indices and have a test of their own. The
// plain 32-bit row sets the top byte to 0xAB, so k = 0 is stored as 0xAB05FF5A and must still show
// as (5, 255, 90). Five-bit fields are scaled by 255 / 31 with truncation: a field of 3 becomes
// 765 / 31 = 24.
const Depth kDepths[] = {
    {"1bit", 2, 1, BI_RGB, {}, Index, TableColour},
    {"4bit", kColours, 4, BI_RGB, {}, Index, TableColour},
    {"16bit555",
     kColours,
     16,
     BI_RGB,
     {},
     [](int k) { return static_cast<uint32_t>(R5(k) << 10 | G5(k) << 5 | B5(k)); },
     [](int k) { return Rgb(R5(k) * 255 / 31, G5(k) * 255 / 31, B5(k) * 255 / 31); }},
    {"16bit565",
     kColours,
     16,
     BI_BITFIELDS,
     {0xF800, 0x07E0, 0x001F},
     [](int k) { return static_cast<uint32_t>(R5(k) << 11 | G6(k) << 5 | B5(k)); },
     [](int k) { return Rgb(R5(k) * 255 / 31, G6(k) * 255 / 63, B5(k) * 255 / 31); }},
    {"24bit",
     kColours,
     24,
     BI_RGB,
     {},
     [](int k) { return static_cast<uint32_t>(R8(k) << 16 | G8(k) << 8 | B8(k)); },
     [](int k) { return Rgb(R8(k), G8(k), B8(k)); }},
    {"32bit",
     kColours,
     32,
     BI_RGB,
     {},
     [](int k) { return static_cast<uint32_t>(0xAB000000u | R8(k) << 16 | G8(k) << 8 | B8(k)); },
     [](int k) { return Rgb(R8(k), G8(k), B8(k)); }},
    // Red in the low byte, blue in the third: the masks, not the habit, place them.
    {"32bitMasks",
     kColours,
     32,
     BI_BITFIELDS,
     {0x000000FF, 0x0000FF00, 0x00FF0000},
     [](int k) { return static_cast<uint32_t>(B8(k) << 16 | G8(k) << 8 | R8(k)); },
     [](int k) { return Rgb(R8(k), G8(k), B8(k)); }},
};

// The recipe's pixel function keeps a reference to d, so d must outlive the recipe; the callers
// pass elements of kDepths, which last for the whole run.
BitmapRecipe RecipeFor(const Depth& d, uint32_t header_size, bool top_down) {
  BitmapRecipe recipe;
  recipe.width = kWidth;
  recipe.height = kHeight;
  recipe.top_down = top_down;
  recipe.bits = d.bits;
  recipe.header_size = header_size;
  recipe.compression = d.compression;
  std::memcpy(recipe.masks, d.masks, sizeof recipe.masks);
  // Starts from nothing, so that the loop below yields exactly 1 << bits entries and the deeper
  // formats carry no table.
  recipe.table.clear();
  if (d.bits <= 8) {
    // Fills the whole table, 16 entries at 4 bits, although the picture uses only the first 12.
    for (int k = 0; k < (1 << d.bits); ++k) {
      const COLORREF c = TableColour(k);
      // RGBQUAD stores blue first, the reverse of the order in TargetPalette's PALETTEENTRY.
      recipe.table.push_back({GetBValue(c), GetGValue(c), GetRValue(c), 0});
    }
  }
  // The remainder folds the 12 colour numbers onto what the depth can show: at 1 bit, number 9
  // becomes 1. The depth test applies the same remainder to its expected index.
  recipe.pixel = [&d](int x, int y) { return d.bits_of(ColourNumber(x, y) % d.colours); };
  return recipe;
}

// A palette holding colour number k at PaletteIndexOf(k) and a colour far from all of
// them everywhere else.
std::vector<PALETTEENTRY> TargetPalette(const Depth& d) {
  std::vector<PALETTEENTRY> palette(256, PALETTEENTRY{128, 0, 128, 0});
  for (int k = 0; k < d.colours; ++k) {
    const COLORREF c = d.colour_of(k);
    palette[PaletteIndexOf(k)] = {GetRValue(c), GetGValue(c), GetBValue(c), 0};
  }
  return palette;
}

HBITMAP LoadFile(const std::vector<uint8_t>& bytes) {
  // Lives until the return, by which time the load is done; the callers use the bitmap after this
  // object has gone.
  fixtures::ScratchFile file(bytes);
  return static_cast<HBITMAP>(
      LoadImageA(nullptr, file.path(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE));
}

HBITMAP LoadResourceBitmap(LPCSTR name) {
  return static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// Loads the recipe's bitmap from a file or as resource 7.
HBITMAP LoadRecipe(const BitmapRecipe& recipe, bool from_file) {
  if (from_file) return LoadFile(fixtures::BitmapFile(recipe));
  // The resource is registered only for the length of this call, so the bitmap is blitted after
  // its source has been withdrawn.
  fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::PackedBitmap(recipe)}});
  return LoadResourceBitmap(MAKEINTRESOURCEA(7));
}

// Checks every test for leaked GDI objects. A test that ends early on a failed ASSERT may skip its
// DeleteObject and then report a leak as well.
class LoadImageTest : public testing::Test {
 protected:
  void SetUp() override { live_before_ = gdi::LiveObjectCount(); }
  void TearDown() override {
    // Disarms whatever the test armed, so that no fault carries over into the next test.
    fault::Arm(nullptr, 0);
    EXPECT_EQ(gdi::LiveObjectCount(), live_before_) << "a GDI object was left alive";
  }
  int live_before_ = 0;
};

using DepthCase = std::tuple<int, uint32_t, bool, bool>;  // depth, header size, top-down, from a file

class LoadImageDepthTest : public LoadImageTest, public testing::WithParamInterface<DepthCase> {};

// Loads the picture in one format, checks what GetObjectA reports, then compares each blitted
// pixel with the index where TargetPalette put its colour.
TEST_P(LoadImageDepthTest, ShowsThePictureInTheNearestColours) {
  const auto [depth_index, header_size, top_down, from_file] = GetParam();
  const Depth& d = kDepths[depth_index];
  HBITMAP bitmap = LoadRecipe(RecipeFor(d, header_size, top_down), from_file);
  ASSERT_NE(bitmap, nullptr);

  BITMAP info;
  ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, kWidth);
  EXPECT_EQ(info.bmHeight, kHeight);
  EXPECT_EQ(info.bmBitsPixel, d.bits);
  // Rows are rounded up to whole 32-bit words: 13 pixels of 24 bits are 312 bits, (312 + 31) / 32
  // = 10 words, 40 bytes.
  EXPECT_EQ(info.bmWidthBytes, (kWidth * d.bits + 31) / 32 * 4);
  EXPECT_NE(info.bmBits, nullptr);

  const std::vector<PALETTEENTRY> palette = TargetPalette(d);
  const fixtures::Pixels8 shown = fixtures::BlitInto(bitmap, kWidth, kHeight, palette.data());
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // For example (4, 1) has colour number 4 + 3 + 2 = 9, so index 200 - 63 = 137; at 1 bit it
      // folds to 1 and index 193.
      const int want = PaletteIndexOf(ColourNumber(x, y) % d.colours);
      ASSERT_EQ(shown.at(x, y), want) << "at (" << x << ", " << y << ")";
    }
  }
  EXPECT_TRUE(DeleteObject(bitmap));
}

// Seven formats, five header sizes, both row orders and both sources: 140 cases.
INSTANTIATE_TEST_SUITE_P(AllDepths, LoadImageDepthTest,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kDepths))),
                                          testing::Values(40u, 52u, 56u, 108u, 124u), testing::Bool(), testing::Bool()),
                         [](const testing::TestParamInfo<DepthCase>& p) {
                           // Gives names such as 24bit_header40_topdown_file; they must be unique,
                           // since gtest refuses duplicates.
                           return std::string(kDepths[std::get<0>(p.param)].name) + "_header" +
                                  std::to_string(std::get<1>(p.param)) +
                                  (std::get<2>(p.param) ? "_topdown" : "_bottomup") +
                                  (std::get<3>(p.param) ? "_file" : "_resource");
                         });

// 8-bit indices arrive unchanged, whatever colours the bitmap's table or the target's
// palette hold.
TEST_F(LoadImageTest, EightBitIndicesArriveUnchanged) {
  for (bool top_down : {false, true}) {
    BitmapRecipe recipe;
    recipe.width = kWidth;
    recipe.height = kHeight;
    recipe.top_down = top_down;
    recipe.table = fixtures::DistinctColours(256);
    // 37 is odd, so the 65 pixels get 65 different indices and a shifted or swapped pixel can't go
    // unnoticed: (0, 0) holds 11, (1, 0) holds 48.
    recipe.pixel = [](int x, int y) { return static_cast<uint32_t>((37 * (x + kWidth * y) + 11) % 256); };
    for (bool from_file : {false, true}) {
      HBITMAP bitmap = LoadRecipe(recipe, from_file);
      ASSERT_NE(bitmap, nullptr);
      // With every entry the same grey, matching by colour could not tell the indices apart; only
      // copying them passes.
      const std::vector<PALETTEENTRY> grey(256, PALETTEENTRY{90, 90, 90, 0});
      for (const PALETTEENTRY* palette : {grey.data(), static_cast<const PALETTEENTRY*>(nullptr)}) {
        const fixtures::Pixels8 shown = fixtures::BlitInto(bitmap, kWidth, kHeight, palette);
        for (int y = 0; y < kHeight; ++y) {
          for (int x = 0; x < kWidth; ++x) ASSERT_EQ(shown.at(x, y), recipe.pixel(x, y)) << x << "," << y;
        }
      }
      DeleteObject(bitmap);
    }
  }
}

// The executable's own bitmaps, from their resources and from the files in res/:
// each pixel the index the file holds for it.
TEST_F(LoadImageTest, TheDemosBitmapsLoadFromResourceAndFile) {
  struct Case {
    int id;
    const char* file;
    int width, height;
  } cases[] = {{122, "res/glyphs.bmp", 320, 200}, {123, "res/logo.bmp", 256, 148}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> file = fixtures::ReadSourceFile(c.file);
    // 1078 is 14 bytes of file header, 40 of info header and 256 * 4 of colour table. Both widths
    // are multiples of 4, so the rows have no padding.
    ASSERT_EQ(file.size(), 1078u + static_cast<size_t>(c.width) * c.height);
    const std::string path = std::string(QUIB_SOURCE_DIR) + "/" + c.file;
    HBITMAP loaded[] = {
        LoadResourceBitmap(MAKEINTRESOURCEA(c.id)),
        static_cast<HBITMAP>(
            LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE)),
    };
    for (HBITMAP bitmap : loaded) {
      ASSERT_NE(bitmap, nullptr) << c.file;
      const fixtures::Pixels8 shown = fixtures::BlitInto(bitmap, c.width, c.height, nullptr);
      for (int y = 0; y < c.height; ++y) {
        // The file stores its bottom row first: row 0 of the 148-row logo lies 147 * 256 bytes
        // after the first stored row.
        const uint8_t* row = file.data() + 1078 + static_cast<size_t>(c.height - 1 - y) * c.width;
        ASSERT_EQ(std::memcmp(&shown.pixels[static_cast<size_t>(y) * c.width], row, c.width), 0)
            << c.file << " row " << y;
      }
      DeleteObject(bitmap);
    }
  }
}

TEST_F(LoadImageTest, ShortTablesAndGapsBeforeTheRowsAreRead) {
  // A 4-bit bitmap with 3 colours in its table; the rows follow them at once.
  BitmapRecipe recipe;
  recipe.bits = 4;
  recipe.colours_used = 3;
  recipe.table = fixtures::DistinctColours(3);
  recipe.pixel = [](int x, int y) { return static_cast<uint32_t>((x + y) % 3); };
  std::vector<PALETTEENTRY> palette(256, PALETTEENTRY{128, 0, 128, 0});
  for (int k = 0; k < 3; ++k) {
    // The three colours stand at 10 to 12, away from their own indices 0 to 2, so the check sees
    // whether they were matched by colour.
    palette[10 + k] = {recipe.table[k].rgbRed, recipe.table[k].rgbGreen, recipe.table[k].rgbBlue, 0};
  }
  // The file: 6 bytes of something else between the table and the rows, which the
  // file header's offset steps over.
  std::vector<uint8_t> file = fixtures::BitmapFile(recipe);
  // Counts back from the end at 4 bytes a row, which holds for widths up to 8 pixels at 4 bits.
  // Here it gives 14 + 40 + 3 * 4 = 66.
  const size_t rows_at = file.size() - 4 * static_cast<size_t>(recipe.height);
  file.insert(file.begin() + static_cast<long>(rows_at), {1, 2, 3, 4, 5, 6});
  // Byte 10 is the low byte of the file header's little-endian offset to the rows. The new value,
  // 72, fits in it, so the higher bytes can stay.
  file[10] = static_cast<uint8_t>(rows_at + 6);
  // The packed resource has no file header and so no offset; its rows must be found from the
  // header and the three table entries.
  HBITMAP loaded[] = {LoadRecipe(recipe, false), LoadFile(file)};
  for (HBITMAP bitmap : loaded) {
    ASSERT_NE(bitmap, nullptr);
    const fixtures::Pixels8 shown = fixtures::BlitInto(bitmap, recipe.width, recipe.height, palette.data());
    for (int y = 0; y < recipe.height; ++y) {
      for (int x = 0; x < recipe.width; ++x) ASSERT_EQ(shown.at(x, y), 10 + (x + y) % 3) << x << "," << y;
    }
    DeleteObject(bitmap);
  }
}

// Each refused request differs from one of the two working ones in a detail or two. Those two are
// in the list to show that the resource and the file do load when asked for properly.
TEST_F(LoadImageTest, RefusesWhatItDoesNotLoad) {
  fixtures::ScratchFile file(fixtures::BitmapFile(BitmapRecipe{}));
  fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::PackedBitmap(BitmapRecipe{})}});
  const HINSTANCE self = GetModuleHandleA(nullptr);
  // Only its address is used, as a handle that belongs to no module.
  int foreign = 0;
  struct Case {
    const char* what;
    HINSTANCE instance;
    LPCSTR name;
    UINT type, flags;
    int cx, cy;
  } cases[] = {
      {"the resource, as a check of the case", self, MAKEINTRESOURCEA(7), IMAGE_BITMAP, LR_CREATEDIBSECTION, 0, 0},
      {"an icon", self, MAKEINTRESOURCEA(7), IMAGE_ICON, LR_CREATEDIBSECTION, 0, 0},
      {"a stretched bitmap", self, MAKEINTRESOURCEA(7), IMAGE_BITMAP, LR_CREATEDIBSECTION, 16, 12},
      {"a device-dependent bitmap", self, MAKEINTRESOURCEA(7), IMAGE_BITMAP, 0, 0, 0},
      {"an unknown flag", self, MAKEINTRESOURCEA(7), IMAGE_BITMAP, LR_CREATEDIBSECTION | 0x8000, 0, 0},
      {"the system's bitmaps", nullptr, MAKEINTRESOURCEA(7), IMAGE_BITMAP, LR_CREATEDIBSECTION, 0, 0},
      {"another module", reinterpret_cast<HINSTANCE>(&foreign), MAKEINTRESOURCEA(7), IMAGE_BITMAP, LR_CREATEDIBSECTION,
       0, 0},
      {"no such resource", self, MAKEINTRESOURCEA(8), IMAGE_BITMAP, LR_CREATEDIBSECTION, 0, 0},
      {"a resource name as a file", nullptr, MAKEINTRESOURCEA(7), IMAGE_BITMAP, LR_CREATEDIBSECTION | LR_LOADFROMFILE,
       0, 0},
      {"no such file", nullptr, "no-such-file.bmp", IMAGE_BITMAP, LR_CREATEDIBSECTION | LR_LOADFROMFILE, 0, 0},
      {"the file, as a check of the case", nullptr, file.path(), IMAGE_BITMAP, LR_CREATEDIBSECTION | LR_LOADFROMFILE, 0,
       0},
      {"a file path as a resource", self, file.path(), IMAGE_BITMAP, LR_CREATEDIBSECTION, 0, 0},
  };
  for (const Case& c : cases) {
    HANDLE image = LoadImageA(c.instance, c.name, c.type, c.cx, c.cy, c.flags);
    // The description decides the expected result: a case whose text contains these words must
    // load, any other must give null. Rewording a case can therefore change what it tests.
    const bool should_load = std::strstr(c.what, "as a check") != nullptr;
    EXPECT_EQ(image != nullptr, should_load) << c.what;
    if (image) DeleteObject(image);
  }
}

TEST_F(LoadImageTest, FaultPointFailsTheNamedCall) {
  fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::PackedBitmap(BitmapRecipe{})}});
  // The 1 selects the first LoadImageA call; the second, made while the fault is still armed, must
  // succeed.
  const fault::Fault faults[] = {{FaultOp::LoadImageA, 1, E_FAIL}};
  fault::Arm(faults, 1);
  EXPECT_EQ(LoadResourceBitmap(MAKEINTRESOURCEA(7)), nullptr);
  HBITMAP second = LoadResourceBitmap(MAKEINTRESOURCEA(7));
  EXPECT_NE(second, nullptr);
  DeleteObject(second);
}

TEST_F(LoadImageTest, GetObjectSizesAndRefusals) {
  fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::PackedBitmap(BitmapRecipe{})}});
  HBITMAP bitmap = LoadResourceBitmap(MAKEINTRESOURCEA(7));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info;
  // Without a buffer the call only reports the size needed.
  EXPECT_EQ(GetObjectA(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
  // A buffer one byte short gets 0, not a partly filled structure.
  EXPECT_EQ(GetObjectA(bitmap, sizeof info - 1, &info), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetObjectA(dc, sizeof info, &info), 0);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(GetObjectA(bitmap, sizeof info, &info), 0) << "a deleted bitmap";
  // The handle is dead after the first delete, so a second one must report failure.
  EXPECT_FALSE(DeleteObject(bitmap));
}

// ---- Malformed bitmaps: each must give null, never a crash or a read outside.

TEST_F(LoadImageTest, MalformedBitmapsGiveNull) {
  {
    // Shows first that the undamaged bitmap loads; otherwise the nulls below would prove nothing.
    // The block ends this registration of resource 7 before the loop makes its own.
    fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::SoundDib()}});
    HBITMAP unharmed = LoadResourceBitmap(MAKEINTRESOURCEA(7));
    ASSERT_NE(unharmed, nullptr) << "the bitmap before any damage";
    DeleteObject(unharmed);
  }
  for (const fixtures::Malformed& m : fixtures::MalformedDibs()) {
    fixtures::ScopedBitmapResources resources({{7, nullptr, m.dib}});
    EXPECT_EQ(LoadResourceBitmap(MAKEINTRESOURCEA(7)), nullptr) << "resource: " << m.what;
    EXPECT_EQ(LoadFile(fixtures::AsBmpFile(m.dib)), nullptr) << "file: " << m.what;
  }
}

TEST_F(LoadImageTest, TruncatedBitmapsGiveNull) {
  const std::vector<uint8_t> dib = fixtures::SoundDib();
  const std::vector<uint8_t> file = fixtures::AsBmpFile(dib);
  // Stops short of the full size: every proper prefix must fail, down to the one that lacks a
  // single byte.
  for (size_t size = 0; size < dib.size(); ++size) {
    fixtures::ScopedBitmapResources resources(
        {{7, nullptr, std::vector<uint8_t>(dib.begin(), dib.begin() + static_cast<long>(size))}});
    ASSERT_EQ(LoadResourceBitmap(MAKEINTRESOURCEA(7)), nullptr) << "resource of " << size << " bytes";
  }
  // Goes over the file separately, since its cuts also fall within the 14-byte file header, which
  // a resource doesn't have.
  for (size_t size = 0; size < file.size(); ++size) {
    ASSERT_EQ(LoadFile(std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(size))), nullptr)
        << "file of " << size << " bytes";
  }
}

TEST_F(LoadImageTest, FileHeadersThatMisplaceTheRowsGiveNull) {
  const std::vector<uint8_t> dib = fixtures::SoundDib();
  // The right offset for this bitmap is 14 + 40 + 1024 = 1078. The cases step from 0 up to 1074,
  // inside the last table entry, then to 1079, where the rows would run one byte past the end.
  struct Case {
    const char* what;
    uint32_t rows_at;
  } cases[] = {
      {"offset 0", 0},
      {"offset inside the file header", 13},
      {"offset at the info header", 14},
      {"offset inside the colour table", 14 + 40 + 1020},
      {"offset one past the rows' room", 14 + 40 + 1024 + 1},
      {"offset past the end", 100000},
      {"offset huge", 0xFFFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadFile(fixtures::AsBmpFile(dib, c.rows_at)), nullptr) << c.what;
  std::vector<uint8_t> not_bm = fixtures::AsBmpFile(dib);
  // Turns the signature BM into BA and leaves the rest of the file sound.
  not_bm[1] = 'A';
  EXPECT_EQ(LoadFile(not_bm), nullptr) << "no BM";
}

// Random damage to the headers of bitmaps of every depth: whatever loads is a
// consistent DIB section whose rows all lie inside what was allocated.
TEST_F(LoadImageTest, RandomlyDamagedHeadersAreSurvived) {
  // A fixed seed, so a failing round comes back on the next run.
  std::mt19937 random(20240601);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    // The depth changes each round and the header size after each pass over the seven depths.
    // Seven is odd, so every depth meets both the file and the resource path.
    const Depth& d = kDepths[round % std::size(kDepths)];
    const std::vector<uint8_t> dib =
        fixtures::Damaged(fixtures::PackedBitmap(RecipeFor(d, (round / 7) % 2 ? 124 : 40, round % 3 == 0)), random);
    const bool from_file = round % 2 == 0;
    HBITMAP bitmap = nullptr;
    if (from_file) {
      bitmap = LoadFile(fixtures::AsBmpFile(dib, static_cast<uint32_t>(14 + (random() % 2 ? 0 : random() % 2000))));
    } else {
      fixtures::ScopedBitmapResources resources({{7, nullptr, dib}});
      bitmap = LoadResourceBitmap(MAKEINTRESOURCEA(7));
    }
    // Refusing a damaged bitmap is a good outcome; only those that load are checked further.
    if (!bitmap) continue;
    ++loaded;
    // Looks at the object behind the handle, because the size of the pixel store can't be had
    // through GetObjectA.
    const gdi::Bitmap* b = gdi::LookupBitmap(bitmap);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->pixels.size(), static_cast<size_t>(b->stride) * static_cast<size_t>(b->height));
    // Compares in bits and in 64-bit arithmetic, since a damaged width times the depth could
    // overflow an int.
    EXPECT_GE(static_cast<int64_t>(b->stride) * 8, static_cast<int64_t>(b->width) * b->bits_per_pixel);
    // Asks for 20 by 8 pixels, more than the undamaged 13 by 5, so the blit must also cope with a
    // source smaller than the request.
    fixtures::BlitInto(bitmap, 20, 8, nullptr);  // reads every row it may
    DeleteObject(bitmap);
  }
  // Keeps the test from passing emptily: if nearly all 3000 rounds were refused, the checks above
  // would hardly run.
  EXPECT_GT(loaded, 100) << "the damage should leave many bitmaps loadable";
}

}  // namespace
