#include "video/headless_output.h"

#include <poll.h>

#include <optional>

#include "settings/settings.h"
#include "user/host.h"
#include "video/refresh_clock.h"

namespace video {
namespace {

class HeadlessOutput final : public Output {
 public:
  HeadlessOutput() {
    const double hz = settings::Current().refresh_hz;
    if (hz > 0) clock_.emplace(hz);
  }

  const char* Name() const override { return "headless"; }

  HRESULT SetMode(HWND, int, int) override { return DD_OK; }
  void RestoreMode() override {}

  HRESULT Present(const Frame&) override {
    if (clock_) clock_->WaitForTick();
    return DD_OK;
  }

  // No input but signals: wait on their pipe, so GetMessageA sleeps instead of spinning.
  void PumpEvents(int timeout_ms) override {
    if (timeout_ms == 0 || user::SignalWakeFd() < 0) return;
    pollfd wake{user::SignalWakeFd(), POLLIN, 0};
    poll(&wake, 1, timeout_ms);
  }

  void ShowMessageBox(const char*, const char*) override {}  // the standard-error line is all

  // The emulated display is the whole desktop.
  void ScreenSize(int* width, int* height) override {
    *width = 640;
    *height = 480;
  }

 private:
  std::optional<RefreshClock> clock_;
};

}  // namespace

std::unique_ptr<Output> MakeHeadlessOutput() { return std::make_unique<HeadlessOutput>(); }

}  // namespace video
