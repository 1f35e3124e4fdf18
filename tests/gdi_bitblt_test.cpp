// BitBlt SRCCOPY from a memory context into a surface's context: the copy clipped to
// the bitmap and the target, checked against a pixel-by-pixel model; what it refuses.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "gdi/objects.h"
#include "support/bitmap_fixtures.h"
#include "support/gdi_readback.h"
#include "windows.h"

namespace {

constexpr int kBitmapWidth = 12, kBitmapHeight = 7;
constexpr int kTargetWidth = 20, kTargetHeight = 9;
constexpr uint8_t kUntouched = 0xEE;

uint32_t Source(int x, int y) { return static_cast<uint32_t>(1 + x + kBitmapWidth * y); }

HBITMAP TestBitmap() {
  fixtures::BitmapRecipe recipe;
  recipe.width = kBitmapWidth;
  recipe.height = kBitmapHeight;
  recipe.pixel = Source;
  fixtures::ScopedBitmapResources resources({{7, nullptr, fixtures::PackedBitmap(recipe)}});
  return static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(7), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// What target pixel (tx, ty) holds after BitBlt(x, y, cx, cy, from x1, y1): the
// bitmap's pixel when both lie inside their pictures, else what was there.
uint8_t Expected(int64_t tx, int64_t ty, int64_t x, int64_t y, int64_t cx, int64_t cy, int64_t x1, int64_t y1) {
  if (tx < x || ty < y || tx >= x + cx || ty >= y + cy) return kUntouched;
  const int64_t sx = tx - x + x1, sy = ty - y + y1;
  if (sx < 0 || sy < 0 || sx >= kBitmapWidth || sy >= kBitmapHeight) return kUntouched;
  return static_cast<uint8_t>(Source(static_cast<int>(sx), static_cast<int>(sy)));
}

class BitBltTest : public testing::Test {
 protected:
  void SetUp() override {
    bitmap_ = TestBitmap();
    ASSERT_NE(bitmap_, nullptr);
  }
  void TearDown() override { DeleteObject(bitmap_); }
  HBITMAP bitmap_ = nullptr;
};

void ExpectCopy(HBITMAP bitmap, int x, int y, int cx, int cy, int x1, int y1) {
  BOOL ok = FALSE;
  const fixtures::Pixels8 got =
      fixtures::BlitInto(bitmap, kTargetWidth, kTargetHeight, nullptr, x, y, cx, cy, x1, y1, SRCCOPY, kUntouched, &ok);
  EXPECT_TRUE(ok);
  for (int ty = 0; ty < kTargetHeight; ++ty) {
    for (int tx = 0; tx < kTargetWidth; ++tx) {
      ASSERT_EQ(got.at(tx, ty), Expected(tx, ty, x, y, cx, cy, x1, y1))
          << "at (" << tx << ", " << ty << ") after BitBlt(" << x << ", " << y << ", " << cx << ", " << cy << ", from "
          << x1 << ", " << y1 << ")";
    }
  }
}

TEST_F(BitBltTest, CopiesClippedToBitmapAndTarget) {
  struct Case {
    int x, y, cx, cy, x1, y1;
  } cases[] = {
      {0, 0, kBitmapWidth, kBitmapHeight, 0, 0},  // the whole bitmap
      {3, 1, 5, 4, 2, 2},                         // inside both
      {0, 0, kTargetWidth, kTargetHeight, 0, 0},  // larger than the bitmap
      {-4, -2, 10, 6, 0, 0},                      // off the target's top left
      {15, 6, 10, 10, 0, 0},                      // off its bottom right
      {2, 2, 10, 10, -3, -1},                     // from before the bitmap's top left
      {0, 0, 10, 10, 8, 5},                       // past its bottom right
      {0, 0, 5, 5, 40, 0},                        // from outside the bitmap: nothing
      {30, 0, 5, 5, 0, 0},                        // outside the target: nothing
      {0, 0, 0, 5, 0, 0},                         // no width
      {0, 0, 5, -3, 0, 0},                        // negative height: nothing
      {2147483600, 0, 100, 5, 0, 0},              // near the end of int: no overflow
      {-2147483600, 0, 100, 5, 0, 0},
      {0, 0, 100, 5, -2147483600, 0},
  };
  for (const Case& c : cases) ExpectCopy(bitmap_, c.x, c.y, c.cx, c.cy, c.x1, c.y1);
}

TEST_F(BitBltTest, RandomRectanglesMatchTheModel) {
  std::mt19937 random(7);
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(random() % static_cast<unsigned>(hi - lo + 1)); };
  for (int i = 0; i < 500; ++i) {
    ExpectCopy(bitmap_, pick(-15, 25), pick(-10, 12), pick(0, 25), pick(0, 12), pick(-15, 15), pick(-10, 10));
  }
}

TEST_F(BitBltTest, RefusesOtherOperationsAndContexts) {
  for (DWORD rop : {0x00EE0086u /* SRCPAINT */, 0x008800C6u /* SRCAND */, 0x00000042u /* BLACKNESS */, 0u}) {
    BOOL ok = TRUE;
    const fixtures::Pixels8 got = fixtures::BlitInto(bitmap_, kTargetWidth, kTargetHeight, nullptr, 0, 0,
                                                     fixtures::kWhole, fixtures::kWhole, 0, 0, rop, kUntouched, &ok);
    EXPECT_FALSE(ok) << std::hex << rop;
    for (uint8_t p : got.pixels) ASSERT_EQ(p, kUntouched);
  }

  std::vector<uint8_t> pixels(kTargetWidth * kTargetHeight, kUntouched);
  HDC surface = gdi::CreateSurfaceDC({pixels.data(), kTargetWidth, kTargetHeight, kTargetWidth}, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_FALSE(BitBlt(surface, 0, 0, 5, 5, memory, 0, 0, SRCCOPY)) << "no bitmap selected";
  EXPECT_FALSE(BitBlt(surface, 0, 0, 5, 5, nullptr, 0, 0, SRCCOPY)) << "no source context";
  ASSERT_EQ(SelectObject(memory, bitmap_), nullptr);
  EXPECT_FALSE(BitBlt(memory, 0, 0, 5, 5, surface, 0, 0, SRCCOPY)) << "into a memory context";
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 5, 5, memory, 0, 0, SRCCOPY)) << "no target";
  EXPECT_TRUE(BitBlt(surface, 0, 0, 1, 1, memory, 0, 0, SRCCOPY));
  EXPECT_EQ(pixels[0], Source(0, 0));

  // A bitmap deleted while selected leaves its context without a source.
  HBITMAP doomed = TestBitmap();
  SelectObject(memory, doomed);
  EXPECT_TRUE(DeleteObject(doomed));
  pixels[0] = kUntouched;
  EXPECT_FALSE(BitBlt(surface, 0, 0, 5, 5, memory, 0, 0, SRCCOPY));
  EXPECT_EQ(pixels[0], kUntouched);
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_TRUE(gdi::DestroySurfaceDC(surface));
}

}  // namespace
