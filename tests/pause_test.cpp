// Pause through the flip path: the flip of the frame on screen does not return while
// paused, so the frame count holds; the output keeps reading input and redraws the
// held frame; Pause again, Escape or a close request (EndPause), a signal, or a lost
// output let it go; a screenshot asked for while paused is of the held frame.
#include "video/pause.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "support/indexed_png.h"
#include "support/param_name.h"
#include "support/run_quib.h"
#include "video/files/screenshot.h"
#include "video/flip.h"

namespace video {
namespace {

namespace fs = std::filesystem;

// An output that does what a script says at each pump of its input, and records
// every present; a step may say the window wants the picture drawn again.
class ScriptedOutput final : public Output {
 public:
  std::vector<std::function<void()>> at_pump;  // the n-th pump runs the n-th step
  int fail_present = 0;                        // this present (counted from 1) fails
  int pumps = 0;
  bool redraw = false;  // what NeedsRedraw says until the next present
  std::vector<const uint8_t*> presented;

  const char* Name() const override { return "scripted"; }
  HRESULT SetMode(HWND, const char*, int, int) override { return DD_OK; }
  void RestoreMode() override {}
  HRESULT Present(const Frame& frame) override {
    redraw = false;
    presented.push_back(frame.pixels);
    return static_cast<int>(presented.size()) == fail_present ? DDERR_SURFACELOST : DD_OK;
  }
  void PumpEvents(int timeout_ms) override {
    EXPECT_GT(timeout_ms, 0) << "the hold would spin";
    if (pumps < static_cast<int>(at_pump.size())) at_pump[static_cast<size_t>(pumps)]();
    ++pumps;
    if (pumps >= 1000) {
      ADD_FAILURE() << "the hold never let go";
      EndPause();
    }
  }
  bool NeedsRedraw() override { return redraw; }
  void ShowMessageBox(const char*, const char*) override {}
  void ScreenSize(int* width, int* height) override {
    *width = 640;
    *height = 480;
  }
};

class PauseTest : public testing::Test {
 protected:
  void SetUp() override {
    settings::Settings s;
    s.video = "headless";
    settings::SetCurrent(s);
    auto owned = std::make_unique<ScriptedOutput>();
    output = owned.get();
    SetOutputForTesting(std::move(owned));
    ResetFrameCount();
    EndPause();
  }
  void TearDown() override {
    EndPause();
    SetOutputForTesting(nullptr);
    settings::SetCurrent(settings::Settings{});
  }

  ScriptedOutput* output = nullptr;
  uint8_t pixels[4] = {1, 2, 3, 4};
  PALETTEENTRY palette[256] = {};
  const Frame frame{pixels, 2, 2, 2, palette, 1};
};

struct HoldCase {
  const char* what;
  int pumps_until_let_go;  // the pump at which it is let go
  std::function<void()> let_go;
};

class PauseHold : public PauseTest, public testing::WithParamInterface<HoldCase> {};

TEST_P(PauseHold, HoldsTheFlipAndTheFrameCountUntilLetGo) {
  const HoldCase& c = GetParam();
  ASSERT_EQ(ShowFrame(frame), DD_OK);
  TogglePause();  // pressed between two flips: the next one holds
  ASSERT_TRUE(Paused());
  std::vector<uint64_t> counts_while_held;
  for (int i = 0; i < c.pumps_until_let_go; ++i) {
    output->at_pump.push_back([&] { counts_while_held.push_back(FrameCount()); });
  }
  output->at_pump.back() = [&] {
    counts_while_held.push_back(FrameCount());
    c.let_go();
  };
  EXPECT_EQ(ShowFrame(frame), DD_OK) << c.what;
  EXPECT_FALSE(Paused());
  EXPECT_EQ(output->pumps, c.pumps_until_let_go) << c.what;
  EXPECT_EQ(counts_while_held, std::vector<uint64_t>(static_cast<size_t>(c.pumps_until_let_go), 2)) << c.what;
  // The first flip and the held one; with no window asking, never again while held.
  EXPECT_EQ(output->presented.size(), 2u) << c.what;
  for (const uint8_t* p : output->presented) EXPECT_EQ(p, pixels);
  // Resumed where it was: the next flip is the next frame, at once.
  EXPECT_EQ(ShowFrame(frame), DD_OK);
  EXPECT_EQ(FrameCount(), 3u);
  EXPECT_EQ(output->pumps, c.pumps_until_let_go);
}

INSTANTIATE_TEST_SUITE_P(Ways, PauseHold,
                         testing::Values(HoldCase{"Pause again", 5, [] { TogglePause(); }},
                                         HoldCase{"Pause again at once", 1, [] { TogglePause(); }},
                                         HoldCase{"Escape or a close request", 3, [] { EndPause(); }}),
                         quibtest::ByWhat());

TEST_F(PauseTest, PausePressedTwiceBeforeAFlipHoldsNothing) {
  TogglePause();
  TogglePause();
  EXPECT_EQ(ShowFrame(frame), DD_OK);
  EXPECT_EQ(output->pumps, 0);
  EXPECT_EQ(output->presented.size(), 1u);
}

// Paused costs nothing: the held frame is drawn again only when the window asks (it
// was uncovered or resized, the scale changed), once each time.
TEST_F(PauseTest, TheHeldFrameIsPresentedAgainOnlyWhenTheWindowAsks) {
  TogglePause();
  auto ask = [&] { output->redraw = true; };
  output->at_pump = {[] {}, ask, [] {}, [] {}, ask, [] {}, [] { TogglePause(); }};
  EXPECT_EQ(ShowFrame(frame), DD_OK);
  EXPECT_EQ(output->pumps, 7);
  EXPECT_EQ(output->presented.size(), 3u);  // the held flip, then the two redraws asked for
}

TEST_F(PauseTest, ALostOutputEndsTheHoldWithItsError) {
  TogglePause();
  auto ask = [&] { output->redraw = true; };
  output->at_pump = {ask, ask, ask};
  output->fail_present = 3;  // the second redraw of the held frame
  EXPECT_EQ(ShowFrame(frame), DDERR_SURFACELOST);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(output->pumps, 2);
}

TEST_F(PauseTest, ASignalEndsTheHold) {
  int wake[2];
  ASSERT_EQ(pipe(wake), 0);
  OutputHost host;
  host.wake_fd = wake[0];
  std::string error;
  ASSERT_TRUE(OpenActiveOutput(host, &error)) << error;
  auto owned = std::make_unique<ScriptedOutput>();
  ScriptedOutput* scripted = owned.get();
  SetOutputForTesting(std::move(owned));
  scripted->at_pump = {[] {}, [&] { ASSERT_EQ(write(wake[1], "s", 1), 1); }};
  TogglePause();
  EXPECT_EQ(ShowFrame(frame), DD_OK);
  EXPECT_EQ(scripted->pumps, 2);
  EXPECT_FALSE(Paused());
  ShutdownOutput();
  OpenActiveOutput(OutputHost{}, &error);
  close(wake[0]);
  close(wake[1]);
}

// The held frame is the one on screen: F12 while paused writes it, under its number.
TEST_F(PauseTest, AScreenshotWhilePausedIsOfTheHeldFrame) {
  quibtest::TempDir dir;
  const char* old = std::getenv("XDG_PICTURES_DIR");
  const std::string kept = old ? old : "";
  setenv("XDG_PICTURES_DIR", dir.path().c_str(), 1);
  ASSERT_EQ(ShowFrame(frame), DD_OK);
  TogglePause();
  output->at_pump = {[] {}, [] { AskScreenshot(); }, [] { TogglePause(); }};
  pixels[0] = 9;  // what the held flip shows
  EXPECT_EQ(ShowFrame(frame), DD_OK);
  if (old) setenv("XDG_PICTURES_DIR", kept.c_str(), 1);
  else unsetenv("XDG_PICTURES_DIR");

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path() + "/quib")) names.push_back(entry.path().filename());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("quib-") && names[0].ends_with("-frame-000002.png")) << names[0];
  quibtest::IndexedImage image;
  std::string error;
  ASSERT_TRUE(quibtest::ReadIndexedPng(dir.path() + "/quib/" + names[0], &image, &error)) << error;
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{9, 2, 3, 4}));
}

}  // namespace
}  // namespace video
