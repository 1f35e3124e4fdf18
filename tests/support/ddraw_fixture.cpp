/*
 * Gives each DirectDraw test its own object and a video output that keeps copies of what it is
 * sent, then checks that nothing made through the object outlives it. SetUp puts the output in
 * place before creating the object, and TearDown releases the object before taking the output
 * away. The pixel helpers go through ddraw::Pixels and step from row to row by pitch, so a test
 * can seed or inspect a surface without a blit.
 */
#include "support/ddraw_fixture.h"

#include <memory>

#include "ddraw_cases/descriptions.h"
#include "fault/fault.h"
#include "user/host.h"
#include "windows.h"

namespace quibtest {

// One step right adds 7 and one step down adds 31, and the cast wraps at 256: Ramp(36, 0) is 253
// and Ramp(37, 0) is 260 - 256 = 4.
uint8_t Ramp(int x, int y) { return static_cast<uint8_t>(x * 7 + y * 31 + 1); }

HRESULT RecordingOutput::SetMode(HWND window, const char*, int width, int height) {
  ++set_modes;
  mode_window = window;
  mode_width = width;
  mode_height = height;
  return set_mode_result;
}

HRESULT RecordingOutput::Present(const video::Frame& frame) {
  Shown shown;
  shown.width = frame.width;
  shown.height = frame.height;
  for (int y = 0; y < frame.height; ++y) {
    // The source rows are pitch bytes apart but only width bytes of each are kept, so shown.pixels
    // has no padding.
    const uint8_t* row = frame.pixels + static_cast<ptrdiff_t>(y) * frame.pitch;
    shown.pixels.insert(shown.pixels.end(), row, row + frame.width);
  }
  // Reads 256 entries whatever the frame holds, so frame.palette must point to a full palette.
  shown.palette.assign(frame.palette, frame.palette + 256);
  shown.palette_version = frame.palette_version;
  frames.push_back(std::move(shown));
  return present_result;
}

// A desktop other than the mode, so a test can tell which size a surface took.
void RecordingOutput::ScreenSize(int* width, int* height) {
  *width = 800;
  *height = 600;
}

void DirectDrawTest::SetUp() {
  fault::Arm(nullptr, 0);
  user::ResetWindowManager();
  auto recording = std::make_unique<RecordingOutput>();
  // The plain pointer has to be taken before the move below, which leaves recording empty.
  output = recording.get();
  video::SetOutputForTesting(std::move(recording));
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
}

void DirectDrawTest::TearDown() {
  // GoogleTest runs TearDown even when an ASSERT in SetUp fails, so dd can still be null here.
  if (dd) {
    EXPECT_EQ(dd->Release(), 0u);
  }
  EXPECT_EQ(ddraw::LiveObjectCount(), 0u);
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 0u) << "the object's release frees every surface";
  EXPECT_EQ(ddraw::LivePaletteCount(), 0u);
  fault::Arm(nullptr, 0);
  video::SetOutputForTesting(nullptr);
  user::ResetWindowManager();
}

IDirectDrawSurface* DirectDrawTest::MakeSurface(int width, int height, int key_low, int key_high) {
  DDSURFACEDESC desc = ddcases::OffscreenDesc(width, height, key_low, key_high);
  IDirectDrawSurface* surface = nullptr;
  EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
  return surface;
}

HWND DirectDrawTest::MakeWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Surface";
  RegisterClassA(&wc);
  return CreateWindowExA(WS_EX_TOPMOST, "Surface", "Quib Is Best", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                         nullptr);
}

void DirectDrawTest::MakeFlippingPrimary() {
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // The mode change and the flipping primary both depend on the exclusive level set just before. A
  // failed ASSERT returns from this helper only, not from the test, so primary or back may still
  // be null afterwards.
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 8), DD_OK);
  DDSURFACEDESC desc = ddcases::FlippingPrimaryDesc();
  ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
}

void DirectDrawTest::Paint(IDirectDrawSurface* surface, const PixelFunction& picture) {
  const ddraw::PixelView view = ddraw::Pixels(surface);
  ASSERT_NE(view.pixels, nullptr);
  for (int y = 0; y < view.height; ++y)
    for (int x = 0; x < view.width; ++x) view.pixels[y * view.pitch + x] = picture(x, y);
}

std::vector<uint8_t> DirectDrawTest::Picture(IDirectDrawSurface* surface) {
  const ddraw::PixelView view = ddraw::Pixels(surface);
  std::vector<uint8_t> picture;
  for (int y = 0; y < view.height; ++y)
    picture.insert(picture.end(), view.pixels + y * view.pitch, view.pixels + y * view.pitch + view.width);
  return picture;
}

void DirectDrawTest::ExpectPicture(IDirectDrawSurface* surface, const PixelFunction& expected) {
  const ddraw::PixelView view = ddraw::Pixels(surface);
  ASSERT_NE(view.pixels, nullptr);
  int wrong = 0;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      // Widened to int so that a failure prints numbers instead of characters.
      const int got = view.pixels[y * view.pitch + x], want = expected(x, y);
      if (got == want) continue;
      ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << got << ", expected " << want;
      // The fifth difference ends the check, so a wholly wrong 640x480 surface gives five failures
      // rather than 307200.
      if (++wrong == 5) return;
    }
  }
}

}  // namespace quibtest
