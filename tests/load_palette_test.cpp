// LoadBitmapPalette: the display palette from bitmap 123, the default ramp, colour
// tables of resources and files with every header it meets, the bounds of the colour
// count, and each failure with its debugger line.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/bitmap_loaders.h"
#include "fault/fault.h"
#include "kernel/file.h"
#include "support/bitmap_fixtures.h"
#include "support/ddraw_fixture.h"
#include "support/indexed_png.h"
#include "support/malformed_bitmaps.h"
#include "support/run_quib.h"

namespace {

using fixtures::BitmapRecipe;

struct Loaded {
  bool made = false;
  std::vector<PALETTEENTRY> entries;
  std::string debugger;  // what the call wrote to the debugger output
};

bool Same(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue && a.peFlags == b.peFlags;
}

std::string Show(const PALETTEENTRY& e) {
  char text[40];
  std::snprintf(text, sizeof text, "(%d, %d, %d; flags %d)", e.peRed, e.peGreen, e.peBlue, e.peFlags);
  return text;
}

// What the palette gives back at entry k for what the loader put there: a palette made
// without DDPCAPS_ALLOW256, as the loader makes it, keeps entries 0 and 255 the
// system's black and white.
PALETTEENTRY Shown(int k, const PALETTEENTRY& loaded) {
  if (k == 0) return {0, 0, 0, 0};
  if (k == 255) return {255, 255, 255, 0};
  return loaded;
}

// A palette entry from four bytes of a file, taken as they stand.
PALETTEENTRY Raw(const std::vector<uint8_t>& file, size_t at) {
  return {file[at], file[at + 1], file[at + 2], file[at + 3]};
}

class LoadPaletteTest : public quibtest::DirectDrawTest {
 protected:
  Loaded Load(LPCSTR name) {
    Loaded out;
    testing::internal::CaptureStderr();
    LPDIRECTDRAWPALETTE palette = LoadBitmapPalette(dd, name);
    out.debugger = testing::internal::GetCapturedStderr();
    out.made = palette != nullptr;
    if (palette) {
      out.entries.resize(256);
      EXPECT_EQ(palette->GetEntries(0, 0, 256, out.entries.data()), DD_OK);
      palette->Release();
    }
    return out;
  }

  // Entries 0 to taken - 1 from the table, with flags 0; the ramp from there on.
  static void ExpectTaken(const Loaded& got, const std::vector<RGBQUAD>& table, int taken, const std::string& what) {
    ASSERT_TRUE(got.made) << what;
    for (int k = 0; k < 256; ++k) {
      const PALETTEENTRY want =
          Shown(k, k < taken ? PALETTEENTRY{table[k].rgbRed, table[k].rgbGreen, table[k].rgbBlue, 0}
                             : fixtures::RampColour(k));
      ASSERT_TRUE(Same(got.entries[k], want)) << what << ": entry " << k << " is " << Show(got.entries[k]);
    }
  }

  // Every entry against the expected one, naming the first few that differ.
  static void ExpectEntries(const Loaded& got, PALETTEENTRY (*expected)(int), const char* what) {
    ASSERT_TRUE(got.made) << what;
    int wrong = 0;
    for (int i = 0; i < 256 && wrong < 5; ++i) {
      const PALETTEENTRY want = Shown(i, expected(i));
      if (Same(got.entries[i], want)) continue;
      ADD_FAILURE() << what << ": entry " << i << " is " << Show(got.entries[i]) << ", expected " << Show(want);
      ++wrong;
    }
  }
};

TEST_F(LoadPaletteTest, Bitmap123GivesTheDisplayPalette) {
  const Loaded got = Load(MAKEINTRESOURCEA(123));
  ExpectEntries(got, fixtures::DisplayColour, "bitmap 123");
  EXPECT_EQ(got.debugger, "");
  EXPECT_TRUE(Same(got.entries[33], PALETTEENTRY{255, 0, 255, 0}));
  EXPECT_TRUE(Same(got.entries[0], PALETTEENTRY{0, 0, 0, 0}));
  EXPECT_TRUE(Same(got.entries[255], PALETTEENTRY{255, 255, 255, 0}));
}

TEST_F(LoadPaletteTest, NoColoursFoundGiveTheDefaultRamp) {
  fixtures::ScratchFile file(fixtures::BitmapFile(BitmapRecipe{}));
  const std::string missing = std::string(file.path()) + ".missing";
  struct Case {
    const char* what;
    LPCSTR name;
  } cases[] = {
      {"no name", nullptr},
      {"a name that is neither resource nor file", missing.c_str()},
      {"an identifier that is no resource", MAKEINTRESOURCEA(999)},
      {"a folder", QUIB_SOURCE_DIR},
  };
  for (const Case& c : cases) {
    const Loaded got = Load(c.name);
    ExpectEntries(got, fixtures::RampColour, c.what);
    EXPECT_EQ(got.debugger, "") << c.what;
  }
  const Loaded ramp = Load(nullptr);
  EXPECT_TRUE(Same(ramp.entries[33], PALETTEENTRY{36, 0, 85, 0}));
  EXPECT_TRUE(Same(ramp.entries[100], PALETTEENTRY{109, 36, 0, 0}));
  EXPECT_TRUE(Same(ramp.entries[0], PALETTEENTRY{0, 0, 0, 0}));
  EXPECT_TRUE(Same(ramp.entries[255], PALETTEENTRY{255, 255, 255, 0}));
}

// Resource colours: entry k from the k-th table entry, flags 0, the ramp behind.
TEST_F(LoadPaletteTest, AFourBitResourceSetsSixteenEntries) {
  BitmapRecipe recipe;
  recipe.bits = 4;
  recipe.table = fixtures::DistinctColours(16);
  for (RGBQUAD& c : recipe.table) c.rgbReserved = 0x5A;  // the resource's reserved bytes never reach the flags
  fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::PackedBitmap(recipe)}});
  const Loaded got = Load(MAKEINTRESOURCEA(7));
  ExpectTaken(got, recipe.table, 16, "4 bits");
  EXPECT_TRUE(Same(got.entries[16], PALETTEENTRY{0, 145, 0, 0}));
  EXPECT_TRUE(Same(got.entries[255], PALETTEENTRY{255, 255, 255, 0}));
}

// A table whose first and last colours are neither black nor white: the display
// palette shows black and white there all the same, and the table's colours between.
TEST_F(LoadPaletteTest, EntriesZeroAnd255StayBlackAndWhite) {
  BitmapRecipe recipe;
  recipe.table = fixtures::DistinctColours(256);
  recipe.table[0] = RGBQUAD{10, 20, 30, 0};
  recipe.table[255] = RGBQUAD{40, 50, 60, 0};
  fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::PackedBitmap(recipe)}});
  const Loaded from_resource = Load(MAKEINTRESOURCEA(7));
  fixtures::ScratchFile file(fixtures::BitmapFile(recipe));
  const Loaded from_file = Load(file.path());
  for (const Loaded* got : {&from_resource, &from_file}) {
    ASSERT_TRUE(got->made);
    EXPECT_TRUE(Same(got->entries[0], PALETTEENTRY{0, 0, 0, 0})) << Show(got->entries[0]);
    EXPECT_TRUE(Same(got->entries[255], PALETTEENTRY{255, 255, 255, 0})) << Show(got->entries[255]);
    const RGBQUAD& one = recipe.table[1];
    EXPECT_TRUE(Same(got->entries[1], PALETTEENTRY{one.rgbRed, one.rgbGreen, one.rgbBlue, 0})) << Show(got->entries[1]);
  }
}

// A 124-byte header: the resource's table is read from behind it; in a file the header
// is refused and all 256 entries keep the bytes as read, from byte 54 on.
TEST_F(LoadPaletteTest, ALongerHeaderIsTakenFromAResourceNotFromAFile) {
  BitmapRecipe recipe;
  recipe.header_size = 124;
  recipe.table = fixtures::DistinctColours(256);
  for (int k = 0; k < 256; ++k) recipe.table[k].rgbReserved = static_cast<BYTE>(k);
  {
    fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::PackedBitmap(recipe)}});
    ExpectTaken(Load(MAKEINTRESOURCEA(7)), recipe.table, 256, "124-byte header");
  }
  const std::vector<uint8_t> bytes = fixtures::BitmapFile(recipe);
  fixtures::ScratchFile file(bytes);
  const Loaded got = Load(file.path());
  ASSERT_TRUE(got.made);
  EXPECT_EQ(got.debugger, "");
  for (int k = 0; k < 256; ++k) ASSERT_TRUE(Same(got.entries[k], Shown(k, Raw(bytes, 54 + 4 * k)))) << "entry " << k;
}

// A file with a 40-byte header: the entries it announces turned from blue, green, red
// into red, green, blue, its reserved bytes kept as the flags; the entries it doesn't
// announce keep the bytes that follow its table as they stand, and the ramp where the
// file ends before them.
TEST_F(LoadPaletteTest, AFileTakesItsColoursAndTheBytesBehindThem) {
  BitmapRecipe recipe;
  recipe.width = 8;
  recipe.height = 6;  // 48 bytes of pixels: 12 entries' worth
  recipe.colours_used = 16;
  recipe.table = fixtures::DistinctColours(16);
  for (int k = 0; k < 16; ++k) recipe.table[k].rgbReserved = static_cast<BYTE>(0x80 + k);
  const std::vector<uint8_t> bytes = fixtures::BitmapFile(recipe);
  ASSERT_EQ(bytes.size(), 54u + 64u + 48u);
  fixtures::ScratchFile file(bytes);
  const Loaded got = Load(file.path());
  ASSERT_TRUE(got.made);
  for (int k = 0; k < 16; ++k) {
    const RGBQUAD& c = recipe.table[k];
    const PALETTEENTRY loaded{c.rgbRed, c.rgbGreen, c.rgbBlue, static_cast<BYTE>(0x80 + k)};
    EXPECT_TRUE(Same(got.entries[k], Shown(k, loaded))) << "entry " << k;
  }
  for (int k = 16; k < 28; ++k) EXPECT_TRUE(Same(got.entries[k], Raw(bytes, 54 + 4 * k))) << "entry " << k;
  for (int k = 28; k < 256; ++k) EXPECT_TRUE(Same(got.entries[k], Shown(k, fixtures::RampColour(k)))) << "entry " << k;
}

// Colour counts beyond the palette or beyond the bytes there: at most 256 entries, and
// only those the bitmap really carries.
TEST_F(LoadPaletteTest, ColourCountsAreBoundedByThePaletteAndTheData) {
  struct Case {
    const char* what;
    uint32_t colours_used;
    size_t keep_bytes;  // of the packed bitmap (0: all)
    int expect_taken;   // entries taken from the table; the rest keep the ramp
  } cases[] = {
      {"1,000 colours announced", 1000, 0, 256},
      {"4,294,967,295 colours announced", 0xFFFFFFFFu, 0, 0},  // negative as a signed count: none
      {"200 announced, 10 there", 200, 40 + 4 * 10, 10},
      {"200 announced, 10 and a half there", 200, 40 + 4 * 10 + 2, 10},
      {"none there", 0, 40, 0},
      {"no whole header", 0, 30, 0},
  };
  BitmapRecipe recipe;
  recipe.table = fixtures::DistinctColours(256);
  for (const Case& c : cases) {
    recipe.colours_used = c.colours_used;
    std::vector<uint8_t> dib = fixtures::PackedBitmap(recipe);
    if (c.keep_bytes) dib.resize(c.keep_bytes);
    fixtures::ScopedBitmapResources resources({{7, nullptr, dib}});
    ExpectTaken(Load(MAKEINTRESOURCEA(7)), recipe.table, c.expect_taken, c.what);
  }
}

TEST_F(LoadPaletteTest, FileColourCountsAreBoundedByThePaletteAndTheData) {
  BitmapRecipe recipe;
  recipe.table = fixtures::DistinctColours(256);
  recipe.colours_used = 1000;
  const std::vector<uint8_t> whole = fixtures::BitmapFile(recipe);
  struct Case {
    const char* what;
    size_t keep_bytes;
    int complete;  // whole entries in the file; a part entry after them keeps what was read
  } cases[] = {{"1,000 announced, 256 there", whole.size(), 256},
               {"ends after 10 entries", 54 + 40, 10},
               {"ends inside entry 10", 54 + 42, 10},
               {"ends inside the info header", 30, 0}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<long>(c.keep_bytes));
    fixtures::ScratchFile file(bytes);
    const Loaded got = Load(file.path());
    ASSERT_TRUE(got.made) << c.what;
    for (int k = 0; k < c.complete; ++k) {
      const RGBQUAD& t = recipe.table[k];
      ASSERT_TRUE(Same(got.entries[k], Shown(k, PALETTEENTRY{t.rgbRed, t.rgbGreen, t.rgbBlue, 0})))
          << c.what << " entry " << k;
    }
    for (int k = c.complete + 1; k < 256; ++k) {
      ASSERT_TRUE(Same(got.entries[k], Shown(k, fixtures::RampColour(k)))) << c.what << " entry " << k;
    }
    if (c.keep_bytes == 54 + 42) {
      // Entry 10 got two bytes of the file, blue and green, and keeps the ramp's rest.
      const PALETTEENTRY ramp = fixtures::RampColour(10);
      const PALETTEENTRY want{bytes[94], bytes[95], ramp.peBlue, ramp.peFlags};
      EXPECT_TRUE(Same(got.entries[10], want)) << Show(got.entries[10]);
    }
  }
}

// Headers the loader can't use: a resource falls back to the ramp, a file keeps its bytes.
TEST_F(LoadPaletteTest, UnusableHeadersAndFailuresFallBackForEachSource) {
  auto with = [](uint32_t header_size, uint16_t bits) {
    BitmapRecipe recipe;
    recipe.header_size = header_size;
    recipe.bits = bits;
    recipe.width = 4;
    recipe.height = 2;
    recipe.table = fixtures::DistinctColours(256);
    for (int k = 0; k < 256; ++k) recipe.table[k].rgbReserved = static_cast<BYTE>(255 - k);
    return recipe;
  };
  struct Case {
    const char* what;
    BitmapRecipe recipe;
  } cases[] = {
      {"header of 39 bytes", with(39, 8)}, {"header of 12 bytes", with(12, 8)}, {"16 bits a pixel", with(40, 16)},
      {"24 bits a pixel", with(40, 24)},   {"32 bits a pixel", with(40, 32)},
  };
  for (const Case& c : cases) {
    // A resource keeps the ramp.
    fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::PackedBitmap(c.recipe)}});
    const Loaded resource = Load(MAKEINTRESOURCEA(7));
    ExpectEntries(resource, fixtures::RampColour, c.what);
    EXPECT_EQ(resource.debugger, "") << c.what;
    // A file keeps the raw bytes.
    const std::vector<uint8_t> bytes = fixtures::BitmapFile(c.recipe);
    fixtures::ScratchFile file(bytes);
    const Loaded from_file = Load(file.path());
    ASSERT_TRUE(from_file.made);
    for (int k = 0; k < 256; ++k) {
      const PALETTEENTRY want =
          58 + 4 * static_cast<size_t>(k) <= bytes.size() ? Raw(bytes, 54 + 4 * k) : fixtures::RampColour(k);
      ASSERT_TRUE(Same(from_file.entries[k], Shown(k, want))) << c.what << " file entry " << k;
    }
    EXPECT_EQ(from_file.debugger, "") << c.what;
  }
}

TEST_F(LoadPaletteTest, AResourceWhoseDataCannotBeHadGivesTheRampAndSaysSo) {
  const fault::Fault faults[] = {{FaultOp::LockResource, 1, E_FAIL}};
  fault::Arm(faults, 1);
  const Loaded got = Load(MAKEINTRESOURCEA(123));
  ExpectEntries(got, fixtures::RampColour, "lock refused");
  EXPECT_EQ(got.debugger, "lock resource failed\n");
}

TEST_F(LoadPaletteTest, AFileThatCannotBeOpenedGivesTheRamp) {
  fixtures::ScratchFile file(fixtures::BitmapFile(BitmapRecipe{}));
  const fault::Fault faults[] = {{FaultOp::lopen, 1, E_FAIL}};
  fault::Arm(faults, 1);
  const Loaded got = Load(file.path());
  ExpectEntries(got, fixtures::RampColour, "open refused");
  EXPECT_EQ(got.debugger, "");
}

TEST_F(LoadPaletteTest, AFailedCreatePaletteGivesNull) {
  const fault::Fault faults[] = {{FaultOp::CreatePalette, 1, E_OUTOFMEMORY}};
  fault::Arm(faults, 1);
  const Loaded got = Load(MAKEINTRESOURCEA(123));
  EXPECT_FALSE(got.made);
  EXPECT_EQ(got.debugger, "");
  EXPECT_EQ(ddraw::LivePaletteCount(), 0u);
}

// Malformed and damaged bitmaps still give a palette. From a resource each entry is
// the ramp's or a colour of the table with flags 0; every file is closed again.
TEST_F(LoadPaletteTest, MalformedBitmapsStillGiveAPalette) {
  std::vector<std::vector<uint8_t>> corpus;
  for (const fixtures::Malformed& m : fixtures::MalformedDibs()) corpus.push_back(m.dib);
  const std::vector<uint8_t> sound = fixtures::SoundDib();
  for (size_t size = 0; size < sound.size(); size += 13) {
    corpus.emplace_back(sound.begin(), sound.begin() + static_cast<long>(size));
  }
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) corpus.push_back(fixtures::Damaged(sound, random));

  for (const std::vector<uint8_t>& dib : corpus) {
    {
      fixtures::ScopedBitmapResources resources({{7, nullptr, dib}});
      const Loaded got = Load(MAKEINTRESOURCEA(7));
      ASSERT_TRUE(got.made);
      // The table starts where the header's first field says it ends.
      const uint64_t table_at = dib.size() >= 4 ? (dib[0] | dib[1] << 8 | dib[2] << 16 | uint64_t{dib[3]} << 24) : 0;
      for (int k = 0; k < 256; ++k) {
        const PALETTEENTRY& e = got.entries[k];
        const uint64_t at = table_at + 4 * static_cast<uint64_t>(k);
        const bool from_table = at + 4 <= dib.size() && Same(e, PALETTEENTRY{dib[at + 2], dib[at + 1], dib[at], 0});
        ASSERT_TRUE(from_table || Same(e, Shown(k, fixtures::RampColour(k)))) << "entry " << k << " is " << Show(e);
      }
    }
    fixtures::ScratchFile file(fixtures::AsBmpFile(dib));
    ASSERT_TRUE(Load(file.path()).made);
    ASSERT_EQ(kernel::OpenFileCount(), 0);
  }
}

// ---- The real executable: the palette its frames are shown through.

void ExpectFramePalette(const std::vector<std::string>& settings, PALETTEENTRY (*expected)(int),
                        const std::string& debugger_line) {
  quibtest::TempDir frames;
  std::vector<std::string> environment = {"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=2", "QUIB_CAPTURE=" + frames.path(),
                                          "QUIB_CAPTURE_FRAMES=2"};
  environment.insert(environment.end(), settings.begin(), settings.end());
  const quibtest::RunResult run = quibtest::RunQuib(environment);
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  const std::vector<std::string> lines = quibtest::Lines(run.standard_error);
  if (debugger_line.empty()) {
    EXPECT_EQ(lines.size(), 0u) << run.standard_error;
  } else {
    ASSERT_EQ(lines.size(), 1u) << run.standard_error;
    EXPECT_EQ(lines[0], debugger_line);
  }
  quibtest::IndexedImage image;
  std::string error;
  ASSERT_TRUE(quibtest::ReadIndexedPng(frames.Frame(2), &image, &error)) << error;
  ASSERT_EQ(image.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY want = expected(i);
    const PALETTEENTRY& got = image.palette[i];
    ASSERT_TRUE(got.peRed == want.peRed && got.peGreen == want.peGreen && got.peBlue == want.peBlue)
        << "entry " << i << " is " << Show(got);
  }
}

TEST(LoadPaletteExecutable, FramesAreShownThroughTheDisplayPalette) {
  ExpectFramePalette({}, fixtures::DisplayColour, "");
}

// Without bitmap 123's colours the set-up goes on, over the default ramp.
TEST(LoadPaletteExecutable, WithoutTheLogosColoursFramesShowTheRamp) {
  ExpectFramePalette({"QUIB_FAULT=FindResourceA@1"}, fixtures::RampColour, "");
  ExpectFramePalette({"QUIB_FAULT=LockResource@1"}, fixtures::RampColour, "lock resource failed");
}

}  // namespace
