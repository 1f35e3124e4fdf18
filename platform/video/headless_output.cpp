// The headless output: nothing shown, flips paced only when a rate is asked for.
#include "video/headless_output.h"

#include <poll.h>

#include <optional>

#include "settings/settings.h"
#include "video/refresh_clock.h"

namespace video {
namespace {

class HeadlessOutput final : public Output {
 public:
  explicit HeadlessOutput(const OutputHost& host) : wake_fd_(host.wake_fd) {
    const double hz = settings::Current().refresh_hz;
    if (hz > 0) clock_.emplace(hz);
  }

  const char* Name() const override { return "headless"; }

  HRESULT SetMode(HWND, const char*, int, int) override { return DD_OK; }
  void RestoreMode() override {}

  HRESULT Present(const Frame&) override {
    if (clock_) clock_->WaitForTick(wake_fd_);  // a signal doesn't wait out the tick
    return DD_OK;
  }

  // No input but signals: wait on their pipe, so GetMessageA sleeps instead of spinning.
  void PumpEvents(int timeout_ms) override {
    if (timeout_ms == 0 || wake_fd_ < 0) return;
    pollfd wake{wake_fd_, POLLIN, 0};
    poll(&wake, 1, timeout_ms);
  }

  void ShowMessageBox(const char*, const char*) override {}  // the standard-error line is all

  // The emulated display is the whole desktop.
  void ScreenSize(int* width, int* height) override {
    *width = 640;
    *height = 480;
  }

 private:
  int wake_fd_;
  std::optional<RefreshClock> clock_;
};

}  // namespace

std::unique_ptr<Output> MakeHeadlessOutput(const OutputHost& host) { return std::make_unique<HeadlessOutput>(host); }

}  // namespace video
