// LoadBitmapToSurface and CopyBitmapToSurface: bitmaps from resources and files into
// surfaces, index for index; each failure with its outcome and debugger line;
// the two bitmaps in their surfaces after the real set-up; and the executable's
// "Couldn't load offscreen three." after both loads were tried.
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell.h"
#include "display/bitmap_loaders.h"
#include "display/init_display.h"
#include "display/surfaces.h"
#include "fault/fault.h"
#include "gdi/objects.h"
#include "support/bitmap_fixtures.h"
#include "support/ddraw_fixture.h"
#include "support/malformed_bitmaps.h"
#include "support/param_name.h"
#include "support/run_quib.h"
#include "user/host.h"
#include "video/flip.h"

namespace {

using fixtures::BitmapRecipe;
using quibtest::Ramp;

constexpr int kWidth = 24, kHeight = 10;

// A picture unlike Ramp anywhere, so that a pixel copied or not shows.
uint32_t BitmapPicture(int x, int y) { return static_cast<uint32_t>(200 - x - 17 * y) & 0xFF; }

BitmapRecipe Recipe(int width = kWidth, int height = kHeight) {
  BitmapRecipe recipe;
  recipe.width = width;
  recipe.height = height;
  recipe.pixel = BitmapPicture;
  return recipe;
}

class LoadBitmapTest : public quibtest::DirectDrawTest {
 protected:
  void SetUp() override {
    DirectDrawTest::SetUp();
    gdi_objects_ = gdi::LiveObjectCount();
    surface_ = MakeSurface(kWidth, kHeight, 33);
    Paint(surface_, Ramp);
  }
  void TearDown() override {
    EXPECT_EQ(gdi::LiveObjectCount(), gdi_objects_) << "a bitmap or context was left alive";
    DirectDrawTest::TearDown();
  }

  // Runs the call, keeping what it wrote to the debugger output.
  template <typename Call>
  HRESULT Run(Call call) {
    testing::internal::CaptureStderr();
    const HRESULT result = call();
    debugger_ = testing::internal::GetCapturedStderr();
    return result;
  }

  // The bitmap of the recipe, loaded from a resource.
  static HBITMAP MakeBitmap(const BitmapRecipe& recipe) {
    fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::PackedBitmap(recipe)}});
    return static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(7), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  }

  void ExpectUnchanged() { ExpectPicture(surface_, Ramp); }
  void ExpectCopied() {
    ExpectPicture(surface_, [](int x, int y) { return static_cast<uint8_t>(BitmapPicture(x, y)); });
  }

  IDirectDrawSurface* surface_ = nullptr;
  std::string debugger_;
  int gdi_objects_ = 0;
};

TEST_F(LoadBitmapTest, AResourceArrivesIndexForIndex) {
  fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::PackedBitmap(Recipe())}});
  EXPECT_EQ(Run([&] { return LoadBitmapToSurface(surface_, MAKEINTRESOURCEA(7)); }), DD_OK);
  EXPECT_EQ(debugger_, "");
  ExpectCopied();
}

TEST_F(LoadBitmapTest, ANameThatIsNoResourceIsReadAsAFile) {
  fixtures::ScratchFile file(fixtures::BitmapFile(Recipe()));
  EXPECT_EQ(Run([&] { return LoadBitmapToSurface(surface_, file.path()); }), DD_OK);
  EXPECT_EQ(debugger_, "");
  ExpectCopied();
}

TEST_F(LoadBitmapTest, NeitherResourceNorFileLeavesTheSurfaceAsItWas) {
  fixtures::ScratchFile broken(std::vector<uint8_t>{'B', 'M', 1, 2, 3});
  const std::string missing = std::string(broken.path()) + ".missing";
  for (LPCSTR name :
       {static_cast<LPCSTR>(MAKEINTRESOURCEA(999)), missing.c_str(), broken.path(), static_cast<LPCSTR>(nullptr)}) {
    EXPECT_EQ(Run([&] { return LoadBitmapToSurface(surface_, name); }), E_FAIL);
    EXPECT_EQ(debugger_, "handle is null\n");
    ExpectUnchanged();
  }
}

// An identifier is looked for among the resources only; a text also as a file. The
// fault on the n-th LoadImageA call shows how many calls each load made.
TEST_F(LoadBitmapTest, OnlyATextNameIsTriedAsAFile) {
  fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::PackedBitmap(Recipe())}});
  struct Case {
    const char* what;
    LPCSTR name;
    int calls;
  } cases[] = {{"identifier", MAKEINTRESOURCEA(999), 1}, {"text", "no-such-bitmap.bmp", 2}};
  for (const Case& c : cases) {
    const fault::Fault faults[] = {{FaultOp::LoadImageA, static_cast<unsigned long long>(c.calls) + 1, E_FAIL}};
    fault::Arm(faults, 1);
    EXPECT_EQ(Run([&] { return LoadBitmapToSurface(surface_, c.name); }), E_FAIL) << c.what;
    // The next call is the one the fault names: it fails only if the count is right.
    EXPECT_EQ(Run([&] { return LoadBitmapToSurface(surface_, MAKEINTRESOURCEA(7)); }), E_FAIL) << c.what;
    EXPECT_EQ(Run([&] { return LoadBitmapToSurface(surface_, MAKEINTRESOURCEA(7)); }), DD_OK) << c.what;
  }
}

// A copy that fails is reported and the bitmap still deleted (TearDown checks that no
// GDI object outlives the call). Without a memory context the copy goes on, finds no
// source and brings no pixel; its result is still GetDC's, so the load succeeds.
TEST_F(LoadBitmapTest, FailuresInsideTheCopyGiveTheirOutcome) {
  struct Case {
    FaultOp op;
    HRESULT code;
    HRESULT result;
    const char* debugger;
  } cases[] = {
      {FaultOp::GetDC, DDERR_DCALREADYCREATED, DDERR_DCALREADYCREATED, "ddcopybitmap failed\n"},
      {FaultOp::GetDC, DDERR_GENERIC, DDERR_GENERIC, "ddcopybitmap failed\n"},
      {FaultOp::CreateCompatibleDC, E_FAIL, DD_OK, "createcompatible dc failed\n"},
  };
  fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::PackedBitmap(Recipe())}});
  for (const Case& c : cases) {
    const fault::Fault faults[] = {{c.op, 1, c.code}};
    fault::Arm(faults, 1);
    EXPECT_EQ(Run([&] { return LoadBitmapToSurface(surface_, MAKEINTRESOURCEA(7)); }), c.result);
    EXPECT_EQ(debugger_, c.debugger);
    ExpectUnchanged();
  }
}

TEST_F(LoadBitmapTest, ASurfaceContextRefusedCopiesNothingAndSaysNothing) {
  HBITMAP bitmap = MakeBitmap(Recipe());
  ASSERT_NE(bitmap, nullptr);
  const fault::Fault faults[] = {{FaultOp::GetDC, 1, DDERR_CANTCREATEDC}};
  fault::Arm(faults, 1);
  EXPECT_EQ(Run([&] { return CopyBitmapToSurface(surface_, bitmap, 0, 0); }), DDERR_CANTCREATEDC);
  EXPECT_EQ(debugger_, "");
  ExpectUnchanged();
  DeleteObject(bitmap);
}

TEST_F(LoadBitmapTest, ANullSurfaceOrBitmapFailsAtOnce) {
  HBITMAP bitmap = MakeBitmap(Recipe());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(Run([&] { return CopyBitmapToSurface(nullptr, bitmap, 0, 0); }), E_FAIL);
  EXPECT_EQ(debugger_, "");
  EXPECT_EQ(Run([&] { return CopyBitmapToSurface(surface_, nullptr, 0, 0); }), E_FAIL);
  EXPECT_EQ(debugger_, "");
  ExpectUnchanged();
  DeleteObject(bitmap);
}

// The copy covers the surface from the bitmap's (x, y): a smaller bitmap leaves the
// rest as it was, a larger one gives its top left part.
TEST_F(LoadBitmapTest, TheCopyCoversTheSurfaceFromTheOffset) {
  struct Case {
    int width, height, x, y;
  } cases[] = {{kWidth, kHeight, 0, 0}, {10, 4, 0, 0}, {40, 30, 0, 0}, {40, 30, 5, 7}, {kWidth, kHeight, 3, 2}};
  for (const Case& c : cases) {
    Paint(surface_, Ramp);
    HBITMAP bitmap = MakeBitmap(Recipe(c.width, c.height));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(CopyBitmapToSurface(surface_, bitmap, c.x, c.y), DD_OK);
    ExpectPicture(surface_, [&](int x, int y) {
      const int sx = x + c.x, sy = y + c.y;
      return sx < c.width && sy < c.height ? static_cast<uint8_t>(BitmapPicture(sx, sy)) : Ramp(x, y);
    });
    DeleteObject(bitmap);
  }
}

// Malformed bitmaps, as resources and as files: refused with "handle is null" and the
// surface untouched; damaged ones that still make a bitmap load whole.
TEST_F(LoadBitmapTest, MalformedBitmapsAreRefusedCleanly) {
  auto load_both_ways = [&](const std::vector<uint8_t>& dib, const std::string& what, bool must_fail) {
    fixtures::ScratchFile file(fixtures::AsBmpFile(dib));
    fixtures::ScopedBitmapResources resources({{7, nullptr, dib}});
    for (LPCSTR name : {static_cast<LPCSTR>(MAKEINTRESOURCEA(7)), file.path()}) {
      Paint(surface_, Ramp);
      const HRESULT result = Run([&] { return LoadBitmapToSurface(surface_, name); });
      if (result == DD_OK && !must_fail) continue;
      ASSERT_EQ(result, E_FAIL) << what;
      ASSERT_EQ(debugger_, "handle is null\n") << what;
      ExpectUnchanged();
    }
  };
  for (const fixtures::Malformed& m : fixtures::MalformedDibs()) load_both_ways(m.dib, m.what, true);
  const std::vector<uint8_t> sound = fixtures::SoundDib();
  for (size_t size = 0; size < sound.size(); size += 7) {
    load_both_ways(std::vector<uint8_t>(sound.begin(), sound.begin() + static_cast<long>(size)),
                   "cut to " + std::to_string(size) + " bytes", true);
  }
  std::mt19937 random(99);
  for (int round = 0; round < 300; ++round) load_both_ways(fixtures::Damaged(sound, random), "damaged", false);
}

// ---- The real set-up, in this process: the two bitmaps in their surfaces.

// The file's pixel indices, top row first.
std::vector<uint8_t> FileIndices(const char* file, int width, int height) {
  const std::vector<uint8_t> bytes = fixtures::ReadSourceFile(file);
  std::vector<uint8_t> rows;
  if (bytes.size() != 1078u + static_cast<size_t>(width) * height) return rows;
  for (int y = height - 1; y >= 0; --y) {
    const auto row = bytes.begin() + 1078 + static_cast<long>(y) * width;
    rows.insert(rows.end(), row, row + width);
  }
  return rows;
}

TEST(LoadSurfaceBitmaps, AfterSetUpTheSurfacesHoldTheBitmapsIndices) {
  fault::Arm(nullptr, 0);
  user::ResetWindowManager();
  auto output = std::make_unique<quibtest::RecordingOutput>();
  video::SetOutputForTesting(std::move(output));
  ASSERT_EQ(InitDisplay(GetModuleHandleA(nullptr), SW_SHOWDEFAULT), 1) << ErrorText;

  struct Case {
    LPDIRECTDRAWSURFACE surface;
    const char* file;
    int width, height;
  } cases[] = {{SpriteSurface, "res/logo.bmp", 256, 148}, {FontSurface, "res/glyphs.bmp", 320, 200}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> want = FileIndices(c.file, c.width, c.height);
    ASSERT_FALSE(want.empty()) << c.file;
    const ddraw::PixelView view = ddraw::Pixels(c.surface);
    ASSERT_EQ(view.width, c.width);
    ASSERT_EQ(view.height, c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const uint8_t got = view.pixels[y * view.pitch + x];
        if (got != want[static_cast<size_t>(y) * c.width + x] && ++wrong <= 5) {
          ADD_FAILURE() << c.file << " pixel (" << x << ", " << y << ") is " << int(got);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << c.file;
  }
  // The palette went on PrimarySurface before the bitmaps were copied.
  const PALETTEENTRY* palette = ddraw::PaletteEntries(PrimarySurface);
  ASSERT_NE(palette, nullptr);
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY want = fixtures::DisplayColour(i);
    ASSERT_TRUE(palette[i].peRed == want.peRed && palette[i].peGreen == want.peGreen &&
                palette[i].peBlue == want.peBlue && palette[i].peFlags == 0)
        << "entry " << i;
  }
  ReleaseDisplay();
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 0u);
  EXPECT_EQ(ddraw::LivePaletteCount(), 0u);
  video::SetOutputForTesting(nullptr);
  user::ResetWindowManager();
}

// ---- The real executable: a bitmap that can't be loaded fails the set-up, after
// both loads were tried.

struct LoadFailure {
  const char* fault;
  std::vector<std::string> lines;  // standard error after the output's own line
};

class LoadFailureExecutable : public testing::TestWithParam<LoadFailure> {};

TEST_P(LoadFailureExecutable, EndsWithCouldntLoadOffscreenThree) {
  quibtest::TempDir frames;
  const quibtest::RunResult run =
      quibtest::RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=3", "QUIB_CAPTURE=" + frames.path(),
                         std::string("QUIB_FAULT=") + GetParam().fault});
  EXPECT_FALSE(run.timed_out);
  std::vector<std::string> lines = quibtest::Lines(run.standard_error);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines, GetParam().lines) << run.standard_error;
  EXPECT_FALSE(std::filesystem::exists(frames.Frame(1))) << "no frame after a failed set-up";
}

INSTANTIATE_TEST_SUITE_P(
    EitherOrBoth, LoadFailureExecutable,
    testing::Values(
        // The logo fails; the glyph sheet is still loaded, then the set-up fails.
        LoadFailure{"LoadImageA@1", {"handle is null", "Error Handler: Couldn't load offscreen three."}},
        LoadFailure{"LoadImageA@2", {"handle is null", "Error Handler: Couldn't load offscreen three."}},
        // Both fail: two lines, so both loads were tried.
        LoadFailure{"LoadImageA@1,LoadImageA@2",
                    {"handle is null", "handle is null", "Error Handler: Couldn't load offscreen three."}},
        // A null palette fails the step before: no bitmap is loaded at all.
        LoadFailure{"CreatePalette", {"Error Handler: Couldn't load palette."}},
        LoadFailure{"SetPalette=0x88760082",
                    {"Quib Is Best: Set palette failed", "Error Handler: Couldn't load palette."}}),
    [](const testing::TestParamInfo<LoadFailure>& p) { return quibtest::Words(p.param.fault); });

}  // namespace
