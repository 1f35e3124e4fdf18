// What the DirectDraw tests share: a fresh DirectDraw object per test, surfaces seeded
// with a picture given in closed form, a window for exclusive mode, and a video output
// that records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "ddraw.h"
#include "ddraw/access.h"
#include "video/output.h"

namespace quibtest {

// A picture given pixel by pixel: the colour index at (x, y).
using PixelFunction = std::function<uint8_t(int x, int y)>;

// A picture where neighbouring pixels differ, so a copy off by one shows.
uint8_t Ramp(int x, int y);

// Records SetMode, RestoreMode and every frame presented (pixels and palette copied).
class RecordingOutput final : public video::Output {
 public:
  struct Shown {
    std::vector<uint8_t> pixels;  // width x height, rows packed
    int width = 0;
    int height = 0;
    std::vector<PALETTEENTRY> palette;
    uint64_t palette_version = 0;
  };
  const char* Name() const override { return "recording"; }
  HRESULT SetMode(HWND window, const char* title, int width, int height) override;
  void RestoreMode() override { ++restores; }
  HRESULT Present(const video::Frame& frame) override;
  void PumpEvents(int) override {}
  void ShowMessageBox(const char*, const char*) override {}
  void ScreenSize(int* width, int* height) override;

  HRESULT set_mode_result = DD_OK;
  HRESULT present_result = DD_OK;
  int set_modes = 0;
  int restores = 0;
  HWND mode_window = nullptr;
  int mode_width = 0;
  int mode_height = 0;
  std::vector<Shown> frames;
};

// Public, so that tables of cases can reach the fixture through plain functions.
class DirectDrawTest : public testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // An offscreen surface in system memory, with a source key when key_low >= 0.
  IDirectDrawSurface* MakeSurface(int width, int height, int key_low = -1, int key_high = -1);
  // Exclusive full-screen mode at 640x480x8 for a new window, a flipping primary and
  // its back buffer (one reference of the test's own on it).
  void MakeFlippingPrimary();
  HWND MakeWindow();

  // Every pixel of the surface from the function, through the layer's pixel access.
  static void Paint(IDirectDrawSurface* surface, const PixelFunction& picture);
  // The surface's pixels, rows packed.
  static std::vector<uint8_t> Picture(IDirectDrawSurface* surface);
  // Checks every pixel against the function; stops at the first few differences.
  static void ExpectPicture(IDirectDrawSurface* surface, const PixelFunction& expected);

  IDirectDraw* dd = nullptr;
  RecordingOutput* output = nullptr;  // owned by the video layer while the test runs
  IDirectDrawSurface* primary = nullptr;
  IDirectDrawSurface* back = nullptr;
};

}  // namespace quibtest
