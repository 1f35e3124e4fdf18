// The window output called only while the X connection lives.
#include "video/sdl/guard/x11_guarded_output.h"

#include <poll.h>

#include "video/sdl/guard/x11_connection.h"

namespace video {
namespace {

class X11GuardedOutput final : public Output {
 public:
  X11GuardedOutput(std::unique_ptr<Output> inner, const OutputHost& host)
      : inner_(std::move(inner)), name_(inner_->Name()), wake_fd_(host.wake_fd) {}
  ~X11GuardedOutput() override {
    Guarded([&] { inner_.reset(); });
  }

  const char* Name() const override { return name_; }

  HRESULT SetMode(HWND window, const char* title, int width, int height) override {
    HRESULT result = DDERR_GENERIC;
    return Guarded([&] { result = inner_->SetMode(window, title, width, height); }) ? result : DDERR_GENERIC;
  }
  void RestoreMode() override {
    Guarded([&] { inner_->RestoreMode(); });
  }
  HRESULT Present(const Frame& frame) override {
    HRESULT result = DDERR_SURFACELOST;
    return Guarded([&] { result = inner_->Present(frame); }) ? result : DDERR_SURFACELOST;
  }
  void PumpEvents(int timeout_ms) override {
    if (Guarded([&] { inner_->PumpEvents(timeout_ms); })) return;
    // No more host input; only a signal can still come.
    pollfd wake{wake_fd_, POLLIN, 0};
    if (timeout_ms != 0 && wake.fd >= 0) poll(&wake, 1, timeout_ms);
  }
  bool NeedsRedraw() override {
    bool needs = false;
    return Guarded([&] { needs = inner_->NeedsRedraw(); }) && needs;
  }
  void ShowMessageBox(const char* caption, const char* text) override {
    Guarded([&] { inner_->ShowMessageBox(caption, text); });
  }
  void ScreenSize(int* width, int* height) override {
    if (Guarded([&] { inner_->ScreenSize(&screen_w_, &screen_h_); })) {
      *width = screen_w_;
      *height = screen_h_;
      return;
    }
    *width = screen_w_ > 0 ? screen_w_ : 640;  // the last size it had
    *height = screen_h_ > 0 ? screen_h_ : 480;
  }
  void WindowVisible(bool visible) override {
    Guarded([&] { inner_->WindowVisible(visible); });
  }
  void CursorVisible(bool visible) override {
    Guarded([&] { inner_->CursorVisible(visible); });
  }
  void SetTitleFeedback(const std::string& words) override {
    Guarded([&] { inner_->SetTitleFeedback(words); });
  }

 private:
  // False when the connection is lost, now or before: the inner output is then
  // abandoned where it was, never called nor destroyed, since destroying it would
  // call SDL on the dead connection.
  template <typename Call>
  bool Guarded(Call&& call) {
    if (!inner_) return false;
    if (X11Guarded(call)) return true;
    [[maybe_unused]] Output* abandoned = inner_.release();
    return false;
  }

  std::unique_ptr<Output> inner_;
  const char* name_;
  int wake_fd_;
  int screen_w_ = 0;
  int screen_h_ = 0;
};

}  // namespace

std::unique_ptr<Output> GuardAgainstX11Loss(std::unique_ptr<Output> output, const OutputHost& host) {
  return std::make_unique<X11GuardedOutput>(std::move(output), host);
}

}  // namespace video
