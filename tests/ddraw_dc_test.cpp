// A surface's device context sees the display's colours: a bitmap of true colours
// copied into an offscreen surface lands in the nearest entries of the palette on
// the primary, as on an 8-bit display; before any palette, in the default colours.
#include <gtest/gtest.h>

#include "ddraw/access.h"
#include "support/bitmap_fixtures.h"
#include "support/ddraw_fixture.h"

namespace {

using quibtest::DirectDrawTest;

// Four pure colours side by side, 24 bits a pixel.
constexpr uint32_t kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

HBITMAP TrueColourBitmap() {
  fixtures::BitmapRecipe recipe;
  recipe.width = 4;
  recipe.height = 1;
  recipe.bits = 24;
  recipe.pixel = [](int x, int) { return kColours[x]; };
  fixtures::ScratchFile file(fixtures::BitmapFile(recipe));
  return static_cast<HBITMAP>(
      LoadImageA(nullptr, file.path(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE));
}

std::vector<uint8_t> CopyInto(IDirectDrawSurface* surface, HBITMAP bitmap) {
  HDC memory = CreateCompatibleDC(nullptr);
  SelectObject(memory, bitmap);
  HDC target = nullptr;
  EXPECT_EQ(surface->GetDC(&target), DD_OK);
  EXPECT_TRUE(BitBlt(target, 0, 0, 4, 1, memory, 0, 0, SRCCOPY));
  surface->ReleaseDC(target);
  DeleteDC(memory);
  const ddraw::PixelView view = ddraw::Pixels(surface);
  return std::vector<uint8_t>(view.pixels, view.pixels + 4);
}

TEST_F(DirectDrawTest, OffscreenContextsTakeTheDisplayPaletteOnThePrimary) {
  MakeFlippingPrimary();
  IDirectDrawSurface* offscreen = MakeSurface(8, 2);
  HBITMAP bitmap = TrueColourBitmap();
  ASSERT_NE(bitmap, nullptr);

  // Before a palette: the default colours, whose pure red, green, blue and white sit
  // at 249, 250, 252 and 255.
  EXPECT_EQ(CopyInto(offscreen, bitmap), (std::vector<uint8_t>{249, 250, 252, 255}));

  PALETTEENTRY entries[256] = {};
  entries[10] = {250, 0, 0, 0};
  entries[20] = {0, 250, 0, 0};
  entries[30] = {0, 0, 250, 0};
  entries[40] = {250, 250, 250, 0};
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr), DD_OK);
  ASSERT_EQ(primary->SetPalette(palette), DD_OK);
  EXPECT_EQ(CopyInto(offscreen, bitmap), (std::vector<uint8_t>{10, 20, 30, 40}));

  DeleteObject(bitmap);
  palette->Release();
}

}  // namespace
