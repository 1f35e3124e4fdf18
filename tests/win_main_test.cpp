// WinMain run in the test's own process over an output that watches the loop.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "app/shell.h"
#include "ddraw/access.h"
#include "display/surfaces.h"
#include "user/host.h"
#include "video/flip.h"

namespace {

// On the first flip it queues three messages; on the second it checks that the loop
// handled them all before rendering again, then presses Escape.
class WatchingOutput final : public video::Output {
 public:
  explicit WatchingOutput(std::vector<int>* log) : log_(log) {}
  const char* Name() const override { return "watching"; }
  HRESULT SetMode(HWND, const char*, int, int) override { return DD_OK; }
  void RestoreMode() override { log_->push_back(-1); }
  HRESULT Present(const video::Frame&) override {
    ++frames_;
    MSG waiting;
    const bool queue_empty = !PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE);
    log_->push_back(queue_empty ? frames_ : -100 * frames_);
    if (frames_ == 1) {
      for (int i = 0; i < 3; ++i) user::PostHostMessage(WM_NULL, 0, 0);
    } else if (frames_ == 2) {
      user::PostHostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    }
    return DD_OK;
  }
  void PumpEvents(int) override {}
  void ShowMessageBox(const char*, const char*) override {}
  void ScreenSize(int* width, int* height) override {
    *width = 1920;
    *height = 1080;
  }

 private:
  std::vector<int>* log_;
  int frames_ = 0;
};

TEST(WinMain, HandlesEveryQueuedMessageBeforeTheNextFrameAndEndsOnEscape) {
  std::vector<int> log;
  user::ResetWindowManager();
  video::SetOutputForTesting(std::make_unique<WatchingOutput>(&log));

  const int result = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);

  EXPECT_EQ(result, 0);
  // Frame 1, frame 2 (its three messages already handled), then the display given back.
  EXPECT_EQ(log, (std::vector<int>{1, 2, -1}));
  EXPECT_EQ(DirectDrawObject, nullptr);
  EXPECT_EQ(PrimarySurface, nullptr);
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 0u);
  EXPECT_EQ(ddraw::LivePaletteCount(), 0u);
  EXPECT_EQ(ddraw::LiveObjectCount(), 0u);
  EXPECT_EQ(ErrorPending, 0);
  ReleaseDisplay();  // a second time does nothing
  video::SetOutputForTesting(nullptr);
  user::ResetWindowManager();
}

}  // namespace
