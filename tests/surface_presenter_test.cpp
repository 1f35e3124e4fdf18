// The surface presenter on SDL's offscreen video driver (a window surface in memory):
// the picture is the scaler's, the bars are black, and the bars are drawn only when
// the picture's place changes, not at every flip.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "video/pixels/picture_scaler.h"
#include "video/sdl/presenter.h"

namespace {

constexpr int kSourceW = 64, kSourceH = 48;

class SurfacePresenterTest : public testing::Test {
 protected:
  void SetUp() override {
    // The hints have to be set before the video subsystem starts, as the driver is chosen there.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) GTEST_SKIP() << "no offscreen driver: " << SDL_GetError();
    window_ = SDL_CreateWindow("surface presenter test", 0, 0, 200, 100, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    presenter_ = video::MakeSurfacePresenter(window_);
    ASSERT_NE(presenter_, nullptr);
    // Entry 10 is (10, 245, 77): every index has its own colour, so a wrong palette lookup shows.
    for (int i = 0; i < 256; ++i) palette_[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 77, 0};
    // Neighbours in a row differ by 7, and row 1 starts at 448 + 1 = 449, stored as 193, so a
    // shift by a pixel or a row shows.
    for (size_t i = 0; i < indices_.size(); ++i) indices_[i] = static_cast<uint8_t>(i * 7 + i / kSourceW);
  }
  void TearDown() override {
    // The presenter was made for this window, so it goes first; the window may be null here, as
    // TearDown also runs after a skipped SetUp.
    presenter_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  video::Frame Frame() const { return {indices_.data(), kSourceW, kSourceH, kSourceW, palette_, 1}; }
  // Returns a reference into the window surface, so a test can plant a mark as well as read one.
  // Pixels are taken as 4 bytes wide, and pitch counts bytes.
  uint32_t& Pixel(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    return *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + 4 * x);
  }
  uint32_t Black() { return SDL_MapRGB(SDL_GetWindowSurface(window_)->format, 0, 0, 0); }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<video::Presenter> presenter_;
  PALETTEENTRY palette_[256];
  std::vector<uint8_t> indices_ = std::vector<uint8_t>(kSourceW * kSourceH);
};

TEST_F(SurfacePresenterTest, ThePictureIsTheScalersAndTheBarsAreBlack) {
  // Twice the 64x48 source, leaving bars of 36 columns at each side and 2 rows above and below in
  // the 200x100 window.
  const video::PixelRect place{36, 2, 128, 96};
  ASSERT_TRUE(presenter_->Draw(Frame(), place));
  ASSERT_TRUE(presenter_->Show());
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = SDL_MapRGB(surface->format, palette_[i].peRed, palette_[i].peGreen, 77);
  // Starts all black, so whatever the scaler leaves unpainted outside the place is the expected
  // bar.
  std::vector<uint32_t> expected(200 * 100, Black());
  video::PictureScaler().Draw({indices_.data(), kSourceW, kSourceW, kSourceH}, colours, place,
                              {reinterpret_cast<uint8_t*>(expected.data()), 4 * 200, 200, 100});
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) ASSERT_EQ(Pixel(x, y), expected[static_cast<size_t>(y) * 200 + x]) << x << "," << y;
  }
}

TEST_F(SurfacePresenterTest, BarsAreDrawnOnlyWhenThePlaceChanges) {
  const video::PixelRect place{36, 2, 128, 96};
  ASSERT_TRUE(presenter_->Draw(Frame(), place));
  ASSERT_TRUE(presenter_->Show());
  ASSERT_EQ(Pixel(0, 0), Black());
  // A mark in a bar stays through flips at the same place...
  Pixel(0, 0) = Pixel(199, 99) = 0x00123456u;
  for (int flip = 0; flip < 3; ++flip) {
    ASSERT_TRUE(presenter_->Draw(Frame(), place));
    ASSERT_TRUE(presenter_->Show());
  }
  EXPECT_EQ(Pixel(0, 0), 0x00123456u);
  EXPECT_EQ(Pixel(199, 99), 0x00123456u);
  // ...and is cleared when the picture moves, or the window system lost the contents.
  ASSERT_TRUE(presenter_->Draw(Frame(), {38, 2, 128, 96}));
  // The move by 2 uncovers columns 36 and 37, which held picture and must now be bar.
  EXPECT_EQ(Pixel(0, 0), Black());
  EXPECT_EQ(Pixel(36, 50), Black()) << "where the old picture was, beside the new one";
  Pixel(0, 0) = 0x00123456u;
  // The place stays the same here, so it is Exposed that makes the next Draw paint the bars again.
  presenter_->Exposed();
  ASSERT_TRUE(presenter_->Draw(Frame(), {38, 2, 128, 96}));
  EXPECT_EQ(Pixel(0, 0), Black());
}

}  // namespace
