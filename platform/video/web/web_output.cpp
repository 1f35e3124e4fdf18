// The web output: the page's canvas, its animation frames and its keys.
#include "video/web/web_output.h"

#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "video/actions/key_actions.h"
#include "video/flip.h"
#include "video/frame_gate.h"
#include "video/input/key_route.h"
#include "video/pause.h"
#include "video/pixels/palette_lookup.h"
#include "video/pixels/scaling.h"
#include "video/web/dom_keys.h"
#include "video/web/page.h"

namespace video {
namespace {

// The path of a flip from the front surface to the page:
//  1. Present gets the new front surface's 8-bit indices and the palette set on it.
//  2. The indices go through lookup_, 256 RGBA pixels in the canvas's byte order,
//     into rgba_, the module's 32-bit copy of the frame; lookup_ is rebuilt only
//     when the frame's palette_version changes.
//  3. The flip waits for the page's animation frames until the emulated display has
//     ticked (frame_gate.h); that frame puts rgba_ into the canvas, which is the
//     mode's size, and places the canvas over the picture rectangle of the page in
//     device pixels (scaling.h), scaled by the browser without smoothing.
class WebOutput final : public Output {
 public:
  explicit WebOutput(const OutputHost& host) : host_(host), scale_(settings::Current().scale) {}
  ~WebOutput() override { RestoreMode(); }

  const char* Name() const override { return "web"; }

  HRESULT SetMode(HWND window, const char* title, int width, int height) override;
  void RestoreMode() override;
  HRESULT Present(const Frame& frame) override;
  void PumpEvents(int timeout_ms) override;
  bool NeedsRedraw() override;
  void SetTitleFeedback(const std::string& words) override;
  void ShowMessageBox(const char* caption, const char* text) override { quib_page_message_box(caption, text); }
  void ScreenSize(int* width, int* height) override;
  void CursorVisible(bool visible) override { quib_page_cursor(visible ? 1 : 0); }

 private:
  bool TakeInput();
  void TakeKey(const KeyEvent& key);

  OutputHost host_;
  HWND window_ = nullptr;  // the window the mode is shown for
  int mode_w_ = 0;
  int mode_h_ = 0;
  bool open_ = false;
  std::vector<uint8_t> rgba_;
  PaletteCache lookup_;  // in the canvas's byte order
  std::optional<FrameGate> gate_;
  settings::Scale scale_;  // the scale setting at start; F9 moves it on
  std::string title_;      // the window's, which the page's title shows
  int32_t shown_w_ = 0;    // the page's size at the last present
  int32_t shown_h_ = 0;
  bool redraw_ = false;  // the scale changed since the last present
};

HRESULT WebOutput::SetMode(HWND window, const char* title, int width, int height) {
  if (width <= 0 || height <= 0) return DDERR_INVALIDMODE;
  window_ = window;
  title_ = title ? title : "";
  quib_page_open(width, height, title_.c_str());
  mode_w_ = width;
  mode_h_ = height;
  open_ = true;
  lookup_.Forget();
  const settings::Settings& s = settings::Current();
  gate_.emplace(s.refresh_host ? 0 : (s.refresh_hz > 0 ? s.refresh_hz : 60));
  return DD_OK;
}

void WebOutput::RestoreMode() {
  if (open_) quib_page_close();
  open_ = false;
  gate_.reset();
}

HRESULT WebOutput::Present(const Frame& frame) {
  if (!open_) return DDERR_SURFACELOST;
  const uint32_t* lookup = lookup_.Rgba(frame.palette, frame.palette_version);
  rgba_.resize(static_cast<size_t>(frame.width) * frame.height * 4);
  ExpandIndices(frame.pixels, frame.pitch, frame.width, frame.height, lookup, rgba_.data(), frame.width * 4);
  while (!gate_->Reached(quib_page_next_frame())) {
  }
  int32_t page_w = 0, page_h = 0;
  quib_page_size(&page_w, &page_h);
  shown_w_ = page_w;
  shown_h_ = page_h;
  redraw_ = false;
  const PixelRect picture = PictureRect(scale_, frame.width, frame.height, page_w, page_h);
  quib_page_draw(rgba_.data(), frame.width, frame.height, picture.x, picture.y, picture.w, picture.h,
                 static_cast<double>(FrameCount()));
  return DD_OK;
}

// True when the event became a message for the window.
bool WebOutput::TakeInput() {
  QuibPageInput input{};
  if (!quib_page_take_input(&input)) return false;
  switch (input.kind) {
    case 1:
    case 2:
      TakeKey(DomKeyEvent(input.kind == 1, input.repeat != 0, input.code, input.key, input.alt != 0, input.ctrl != 0));
      return true;
    case 3:
      // The pointer over the picture: the window procedure decides the cursor.
      host_.Post(WM_SETCURSOR, reinterpret_cast<WPARAM>(window_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      return true;
    case 4:
      EndPause();
      quib_page_paused(0);
      host_.Post(WM_CLOSE, 0, 0);
      return true;
    default: return true;
  }
}

// The platform's keys as in every window output, but for the page's own: Alt+Enter
// and F11 are the page's switch (web/page.js), F12 the browser's, and a page has no
// folder for a screenshot or a clip. The page's menu follows a pause.
void WebOutput::TakeKey(const KeyEvent& key) {
  const bool was_paused = Paused();
  TakeKeyAction(RouteKey(key), {&scale_, [] {}, [this] { redraw_ = true; }}, host_);
  if (Paused() != was_paused) quib_page_paused(Paused() ? 1 : 0);
}

bool WebOutput::NeedsRedraw() {
  int32_t page_w = 0, page_h = 0;
  quib_page_size(&page_w, &page_h);
  return redraw_ || page_w != shown_w_ || page_h != shown_h_;
}

void WebOutput::SetTitleFeedback(const std::string& words) {
  quib_page_title((words.empty() ? title_ : title_ + " \xe2\x80\x94 " + words).c_str());  // an em dash in UTF-8
}

void WebOutput::PumpEvents(int timeout_ms) {
  bool posted = false;
  while (TakeInput()) posted = true;
  if (posted || timeout_ms == 0) return;
  quib_page_wait_input(timeout_ms);
  while (TakeInput()) {
  }
}

void WebOutput::ScreenSize(int* width, int* height) {
  int32_t w = 0, h = 0;
  quib_page_screen_size(&w, &h);
  *width = w > 0 ? w : 640;
  *height = h > 0 ? h : 480;
}

}  // namespace

std::unique_ptr<Output> MakeWebOutput(const OutputHost& host) { return std::make_unique<WebOutput>(host); }

}  // namespace video
