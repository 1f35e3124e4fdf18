// The SDL2 window output: the mode, the present, input and the message box.
#include "video/sdl/window_output.h"

#include <SDL2/SDL.h>
#include <poll.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>

#include "settings/settings.h"
#include "video/actions/key_actions.h"
#include "video/pacing.h"
#include "video/pause.h"
#include "video/pixels/scaling.h"
#include "video/refresh_clock.h"
#include "video/sdl/choose_presenter.h"
#include "video/sdl/guard/box_signal_watch.h"
#include "video/sdl/guard/event_fold.h"
#include "video/sdl/guard/wayland_connection.h"
#include "video/sdl/guard/x11_connection.h"
#include "video/sdl/guard/x11_guarded_output.h"
#include "video/sdl/guard/x11_title.h"
#include "video/sdl/keymap.h"
#include "video/window_module.h"

namespace video {
namespace {

// PumpEvents waits for SDL events in slices this long, looking at the signal pipe
// between them, so Ctrl+C or SIGTERM is seen within a slice while GetMessageA sleeps.
constexpr int kWaitSliceMs = 10;

void Complain(const char* call) { SdlComplain(call); }
bool Ok(int result, const char* call) { return SdlOk(result, call); }

// Set once SDL crashed while its video started: its state is half made, and no later
// window may call it again.
std::string start_crash;

// Why SDL's video can't be had after a StartGuarded call (guard/x11_connection.h) failed.
std::string StartFailure(const char* call, int fault, const std::string& drivers) {
  if (!fault) return "the connection to the X server was lost";
  const char* name = sigabbrev_np(fault);
  start_crash = std::string("SDL crashed in ") + call + " with SIG" + (name ? name : "?") +
                ", trying the video drivers " + drivers;
  return start_crash;
}

// The display server went away under the window (x11_connection.h,
// guard/wayland_connection.h): SDL's video may not be called again.
bool DisplayLost() { return X11ConnectionLost() || WaylandConnectionLost(); }

class WindowOutput final : public Output {
 public:
  explicit WindowOutput(const OutputHost& host) : host_(host), scale_(settings::Current().scale) {}
  ~WindowOutput() override {
    RestoreMode();
    if (!DisplayLost() && !X11WindowGone()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  const char* Name() const override { return "window"; }

  HRESULT SetMode(HWND window, const char* title, int width, int height) override;
  void RestoreMode() override;
  HRESULT Present(const Frame& frame) override;
  void PumpEvents(int timeout_ms) override;
  bool NeedsRedraw() override { return redraw_; }
  void ShowMessageBox(const char* caption, const char* text) override;
  void ScreenSize(int* width, int* height) override;
  void WindowVisible(bool visible) override;
  void CursorVisible(bool visible) override;
  void SetTitleFeedback(const std::string& words) override;

 private:
  void StartPacing();
  void ShowIcon();
  HRESULT OpenWindow(bool say_present);
  void ChooseWindowedSize(const SDL_Rect& usable);
  void LeaveFullscreenAsNewWindow();
  bool Draw(const Frame& frame);
  bool HandleEvent(const SDL_Event& event);
  bool HandleKey(const SDL_KeyboardEvent& key);
  bool HandleMouse(const SDL_Event& event);
  bool HandleWindowEvent(const SDL_WindowEvent& event);
  void ToggleFullscreen();
  SourcePoint MouseToSource(int window_x, int window_y);
  bool Lost(const char* call);

  // The path of a flip from the front surface to the screen:
  //  1. Present gets the new front surface's 8-bit indices and the palette set on it.
  //  2. The picture's place in the drawable (its real pixel size, HiDPI included) is
  //     worked out (scaling.h): integer gives whole multiples only, fit the largest
  //     4:3 rectangle, auto whichever scaling.h chooses; black bars take the rest.
  //  3. presenter_ (presenter.h) draws the frame there: on the surface path the
  //     palette lookup and the scaling in one pass into the window's own pixels; on
  //     the GPU path the lookup into a texture that the renderer scales.
  //  4. presenter_ shows it, as often as the pacer says (pacing.h).
  OutputHost host_;
  HWND process_window_ = nullptr;  // the window the mode was set for
  std::string title_;              // the process window's, from SetMode
  std::string title_words_;        // the keys' feedback after it
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  int mode_w_ = 0;
  int mode_h_ = 0;
  PixelRect picture_{0, 0, 0, 0};
  settings::Scale scale_;  // QUIB_SCALE at start; the scale key moves it on

  std::optional<Pacer> pacer_;
  bool can_vsync_ = false;   // QUIB_VSYNC allows it and the presenter offers it
  bool vsync_ = false;       // presents wait for the host's refresh
  bool fullscreen_ = false;  // borderless full screen, rather than a window
  bool placed_ = false;      // the desktop has placed it as a window once
  KeyRouter key_router_;     // whose each held key is, the platform's or the demo's
  int windowed_w_ = 0;       // the window's size when not full screen, in points
  int windowed_h_ = 0;
  bool visible_ = false;    // ShowWindow showed it
  bool minimized_ = false;  // hidden by the desktop (minimised, another workspace)
  bool lost_ = false;       // the renderer or window failed: every flip fails
  bool redraw_ = false;     // the picture shown is out of date though the frame is not
};

HRESULT WindowOutput::SetMode(HWND window, const char* title, int width, int height) {
  if (width <= 0 || height <= 0) return DDERR_INVALIDMODE;
  RestoreMode();
  const settings::Settings& s = settings::Current();
  fullscreen_ = !s.windowed;
  mode_w_ = width;
  mode_h_ = height;
  process_window_ = window;
  title_ = title ? title : "";
  return OpenWindow(true);
}

// The window for the mode, full screen or not as fullscreen_ says, hidden until the
// demo shows it; say_present: the line on how it presents, once a run.
HRESULT WindowOutput::OpenWindow(bool say_present) {
  const settings::Settings& s = settings::Current();
  const int width = mode_w_, height = mode_h_;
  // The windowed size, also the size Alt+Enter comes back to: the largest whole
  // multiple of the mode that fits comfortably on the desktop, counted in points
  // here and again in pixels once the window says how many a point has.
  SDL_Rect usable{0, 0, width, height};
  if (!Ok(SDL_GetDisplayUsableBounds(0, &usable), "SDL_GetDisplayUsableBounds")) usable = {0, 0, width, height};
  const int multiple = InitialWindowMultiple(width, height, usable.w, usable.h);

  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, multiple * width, multiple * height};
  if (fullscreen_) {
    // Made as large as the screen as well as full screen: a window manager makes
    // it full screen, and on an X server without one (xvfb-run, a kiosk) it covers
    // the screen all the same.
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!Ok(SDL_GetDisplayBounds(0, &place), "SDL_GetDisplayBounds"))
      place = {0, 0, multiple * width, multiple * height};
  }
  placed_ = !fullscreen_;
  window_ = SDL_CreateWindow(title_.c_str(), place.x, place.y, place.w, place.h, flags);
  if (!window_) {
    Complain("SDL_CreateWindow");
    return DDERR_GENERIC;
  }
  WatchX11Connection(window_);
  WatchWaylandConnection(window_);
  SetTitleFeedback(title_words_);
  ShowIcon();
  std::string said;
  presenter_ = ChoosePresenter(window_, s.present, s.vsync, &said);
  if (!presenter_) {
    std::fprintf(stderr, "quib: the window can't be presented (%s)\n", said.c_str());
    RestoreMode();
    return DDERR_GENERIC;
  }
  // Said when it was chosen for the user, or is not quite what was asked for.
  if (say_present && !said.empty() && !s.quiet)
    std::fprintf(stderr, "quib: present %s (%s)\n", presenter_->Name(), said.c_str());
  can_vsync_ = s.vsync && presenter_->OffersVsync();
  vsync_ = can_vsync_;
  ChooseWindowedSize(usable);
  StartPacing();
  lost_ = false;
  return DD_OK;
}

// The process window's icon, as large as it comes: the window manager scales it.
void WindowOutput::ShowIcon() {
  Icon icon;
  if (!host_.window_icon || !host_.window_icon(&icon)) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.argb.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    Complain("SDL_CreateRGBSurfaceWithFormatFrom");
    return;
  }
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

// The pacer follows the display the window is on: its rate decides the cadence.
void WindowOutput::StartPacing() {
  const settings::Settings& s = settings::Current();
  double host_hz = 0;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && Ok(SDL_GetDesktopDisplayMode(display, &mode), "SDL_GetDesktopDisplayMode")) {
    host_hz = mode.refresh_rate;
  }
  // A display that won't say its rate (a virtual one, some drivers) has no refresh
  // to lock to; presents that waited on it anyway would beat against the timer.
  const bool want_vsync = can_vsync_ && host_hz > 0;
  if (want_vsync != vsync_ && presenter_->SetVsync(want_vsync)) {
    vsync_ = want_vsync;
  }
  if (s.vsync && host_hz <= 0 && !s.quiet)
    std::fprintf(stderr, "quib: the display reports no refresh rate; a timer paces flips\n");
  const double emulated_hz = s.refresh_host ? 0 : (s.refresh_hz > 0 ? s.refresh_hz : 60);
  pacer_.emplace(PacingSettings{emulated_hz, vsync_, host_hz});
}

// On a HiDPI desktop (Wayland at an output scale of 2, say) window sizes and the
// desktop are counted in points, not pixels: the multiple is chosen for the desktop's
// pixels, and the windowed size is the one whose drawable is that multiple in real
// pixels: a 2560x1440 screen at scale 2 gets the 2x window it gets at scale 1.
void WindowOutput::ChooseWindowedSize(const SDL_Rect& usable) {
  int points_w = 0, points_h = 0, pixels_w = 0, pixels_h = 0;
  SDL_GetWindowSize(window_, &points_w, &points_h);
  double pixels_per_point = 1;
  if (presenter_->DrawableSize(&pixels_w, &pixels_h) && points_w > 0 && pixels_w > 0) {
    pixels_per_point = static_cast<double>(pixels_w) / points_w;
  }
  const int multiple =
      InitialWindowMultiple(mode_w_, mode_h_, static_cast<int>(std::lround(usable.w * pixels_per_point)),
                            static_cast<int>(std::lround(usable.h * pixels_per_point)));
  windowed_w_ = static_cast<int>(std::lround(multiple * mode_w_ / pixels_per_point));
  windowed_h_ = static_cast<int>(std::lround(multiple * mode_h_ / pixels_per_point));
  if (!fullscreen_ && (windowed_w_ != points_w || windowed_h_ != points_h)) {
    SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
  }
}

void WindowOutput::RestoreMode() {
  if (DisplayLost() || X11WindowGone()) {
    // Without its X server (or compositor) SDL can take nothing down, and on a window another client
    // destroyed it would wait for ever for the window to unmap; the process is
    // ending anyway.
    if (presenter_) presenter_->Abandon();
    window_ = nullptr;
  }
  presenter_.reset();
  ForgetX11Window();
  ForgetWaylandConnection();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  visible_ = false;
  minimized_ = false;
  pacer_.reset();
}

HRESULT WindowOutput::Present(const Frame& frame) {
  if (DisplayLost()) lost_ = true;
  if (lost_ || !presenter_) return DDERR_SURFACELOST;
  if (X11WindowGone()) return DD_OK;  // destroyed by another client: the close is on its way
  redraw_ = false;
  if (!Draw(frame)) return DDERR_SURFACELOST;

  const bool was_locked = pacer_->locked_to_vsync();
  const FlipPlan plan = pacer_->PlanFlip(MonotonicNanoseconds(), visible_ && !minimized_ && !picture_.Empty());
  SleepUntil(plan.wait_until_ns, host_.wake_fd);
  for (int i = 0; i < plan.presents; ++i) {
    if (!presenter_->Show()) {
      Lost(nullptr);
      return DDERR_SURFACELOST;
    }
    if (vsync_) pacer_->Presented(MonotonicNanoseconds());
  }
  if (was_locked && !pacer_->locked_to_vsync() && !settings::Current().quiet) {
    std::fprintf(stderr, "quib: presents don't wait for the display's refresh; a timer paces flips\n");
  }
  return DD_OK;
}

bool WindowOutput::Draw(const Frame& frame) {
  // A front surface of another size than the mode is shown at its own size.
  mode_w_ = frame.width;
  mode_h_ = frame.height;
  int out_w = 0, out_h = 0;
  if (!presenter_->DrawableSize(&out_w, &out_h)) return Lost(nullptr);
  picture_ = PictureRect(scale_, mode_w_, mode_h_, out_w, out_h);
  // A drawable with no room for a row of the picture (1 pixel wide, 0 high) shows
  // nothing until it grows, and the flip is paced as a hidden window's: presenters
  // are never given an empty place.
  if (picture_.Empty()) return true;
  return presenter_->Draw(frame, picture_) || Lost(nullptr);
}

// The output is gone for good: this flip and every later one fail with
// DDERR_SURFACELOST, which ends the demo with its flip message. Always false.
bool WindowOutput::Lost(const char* call) {
  // A present that failed because the compositor went says that, not the call.
  if (!TakeWaylandConnectionLost() && call) Complain(call);
  lost_ = true;
  return false;
}

void WindowOutput::PumpEvents(int timeout_ms) {
  if (DisplayLost()) {
    // No more host input; only a signal can still come.
    pollfd wake{host_.wake_fd, POLLIN, 0};
    if (timeout_ms != 0 && wake.fd >= 0) poll(&wake, 1, timeout_ms);
    return;
  }
  const int64_t start_ns = MonotonicNanoseconds();
  SDL_Event event;
  for (;;) {
    bool posted = false;
    while (SDL_PollEvent(&event)) {
      UnfoldEvent(&event);
      posted = HandleEvent(event) || posted;
    }
    if (TakeX11WindowDestroyed()) {  // by another client: a close, as the user sees it
      EndPause();
      host_.Post(WM_CLOSE, 0, 0);
      posted = true;
    }
    if (posted || timeout_ms == 0 || host_.WakePending()) return;
    int slice_ms = kWaitSliceMs;
    if (timeout_ms > 0) {
      const int64_t left_ms = timeout_ms - (MonotonicNanoseconds() - start_ns) / 1000000;
      if (left_ms <= 0) return;
      if (left_ms < slice_ms) slice_ms = static_cast<int>(left_ms);
    }
    if (!SDL_WaitEventTimeout(&event, slice_ms)) continue;
    UnfoldEvent(&event);
    if (HandleEvent(event)) return;
  }
}

// True when the event became a message for the window, or is a platform key or a
// change of the window that a wait (a pause) must see.
bool WindowOutput::HandleEvent(const SDL_Event& event) {
  if (!window_ && event.type != SDL_QUIT) return false;  // what is left of a released display
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return HandleKey(event.key);
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return HandleMouse(event);
    case SDL_WINDOWEVENT: return HandleWindowEvent(event.window);
    case SDL_QUIT:  // a close request that names no window, or SDL's Wayland connection failed
      EndPause();
      if (TakeWaylandConnectionLost()) {
        Lost(nullptr);  // the next flip fails, and the demo ends with its message
        return true;
      }
      host_.Post(WM_CLOSE, 0, 0);
      return true;
    case SDL_RENDER_DEVICE_RESET:
      std::fprintf(stderr, "quib: the renderer was lost (SDL_RENDER_DEVICE_RESET)\n");
      Lost(nullptr);
      return false;
    default: return false;
  }
}

bool WindowOutput::HandleKey(const SDL_KeyboardEvent& key) {
  const RoutedKey routed = key_router_.Route(
      KeyEventOf(key.type == SDL_KEYDOWN, key.repeat != 0, key.keysym.scancode, key.keysym.sym, key.keysym.mod));
  // A platform key ends a wait too: a pause must see it at once.
  return TakeKeyAction(routed,
                       {&scale_,
                        [this] {
                          ToggleFullscreen();
                          redraw_ = true;
                        },
                        [this] { redraw_ = true; }},
                       host_);
}

// The mouse over the window: WM_SETCURSOR first, naming the mouse message in its
// high word, then the message itself with the point in the mode's pixels.
bool WindowOutput::HandleMouse(const SDL_Event& event) {
  UINT message = WM_MOUSEMOVE;
  int x = 0, y = 0;
  if (event.type == SDL_MOUSEMOTION) {
    x = event.motion.x;
    y = event.motion.y;
  } else {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    switch (event.button.button) {
      case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
      case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
      case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
      default: return false;
    }
    x = event.button.x;
    y = event.button.y;
  }
  const SourcePoint at = MouseToSource(x, y);
  const WPARAM keys = MouseKeyFlags(SDL_GetMouseState(nullptr, nullptr), static_cast<uint16_t>(SDL_GetModState()));
  host_.Post(WM_SETCURSOR, reinterpret_cast<WPARAM>(process_window_), MAKELPARAM(HTCLIENT, message));
  host_.Post(message, keys, MAKELPARAM(at.x, at.y));
  return true;
}

// Mouse positions come in window points; the picture is placed in drawable pixels.
SourcePoint WindowOutput::MouseToSource(int window_x, int window_y) {
  int points_w = 0, points_h = 0, pixels_w = 0, pixels_h = 0;
  SDL_GetWindowSize(window_, &points_w, &points_h);
  if (!presenter_ || !presenter_->DrawableSize(&pixels_w, &pixels_h) || points_w <= 0 || points_h <= 0) {
    return ToSource(picture_, mode_w_, mode_h_, window_x, window_y);
  }
  return ToSource(picture_, mode_w_, mode_h_, static_cast<int>(int64_t{window_x} * pixels_w / points_w),
                  static_cast<int>(int64_t{window_y} * pixels_h / points_h));
}

// True when the event became a message for the window or asks for a redraw.
bool WindowOutput::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      EndPause();
      host_.Post(WM_CLOSE, 0, 0);
      return true;
    case SDL_WINDOWEVENT_ENTER:
      // The pointer came over the window: the window procedure decides the cursor.
      host_.Post(WM_SETCURSOR, reinterpret_cast<WPARAM>(process_window_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      return true;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; return false;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_EXPOSED:
      minimized_ = false;
      if (presenter_) presenter_->Exposed();
      redraw_ = true;
      return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED: redraw_ = true; return true;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      StartPacing();  // another monitor, perhaps another rate
      return false;
    default: return false;
  }
}

// The window keeps its own windowed size and the screen's size across the switch,
// so that it is right with a window manager and without one.
void WindowOutput::ToggleFullscreen() {
  if (!window_ || X11WindowGone()) return;
  if (fullscreen_) {
    if (!placed_ && std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0) {
      LeaveFullscreenAsNewWindow();
      return;
    }
    if (!Ok(SDL_SetWindowFullscreen(window_, 0), "SDL_SetWindowFullscreen")) return;
    SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    fullscreen_ = false;
    return;
  }
  SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
  SDL_Rect screen;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && Ok(SDL_GetDisplayBounds(display, &screen), "SDL_GetDisplayBounds")) {
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
  }
  if (Ok(SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP), "SDL_SetWindowFullscreen"))
    fullscreen_ = true;
}

// A Wayland compositor places a window where it likes when it is first mapped, and
// gives a full-screen one back the place it had as a window. One mapped full screen
// from the start has no such place: weston leaves its surface at the screen's corner,
// and the title bar libdecor draws above the surface is off the screen, so the
// window can't be moved. Nor can a client place its window, so it is made again as
// a window, which the compositor places and decorates as any new one; the held
// frame is shown again in it.
void WindowOutput::LeaveFullscreenAsNewWindow() {
  const bool shown = visible_;
  RestoreMode();
  fullscreen_ = false;
  if (OpenWindow(false) != DD_OK) {
    lost_ = true;  // the flips fail, and the demo ends saying so
    return;
  }
  if (shown) WindowVisible(true);
  redraw_ = true;
}

void WindowOutput::ShowMessageBox(const char* caption, const char* text) {
  if (DisplayLost()) return;  // the standard-error line is all there can be
  // Over the window when it can be seen; a hidden window would hide its box.
  SDL_Window* owner = visible_ && !X11WindowGone() ? window_ : nullptr;
  BoxSignalWatch watch(host_.wake_fd);  // a signal closes the box rather than wait for the user
  const int shown = SDL_ShowSimpleMessageBox(0, caption, text, owner);
  if (!watch.Stop()) Ok(shown, "SDL_ShowSimpleMessageBox");
}

void WindowOutput::ScreenSize(int* width, int* height) {
  SDL_DisplayMode mode;
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (display >= 0 && Ok(SDL_GetDesktopDisplayMode(display, &mode), "SDL_GetDesktopDisplayMode")) {
    *width = mode.w;
    *height = mode.h;
    return;
  }
  *width = mode_w_ > 0 ? mode_w_ : 640;
  *height = mode_h_ > 0 ? mode_h_ : 480;
}

void WindowOutput::WindowVisible(bool visible) {
  if (!window_ || visible == visible_ || DisplayLost() || X11WindowGone()) return;
  visible_ = visible;
  if (!visible) {
    SDL_HideWindow(window_);
    return;
  }
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  // Black until the first flip, rather than whatever the desktop left there.
  if (!lost_ && presenter_) presenter_->ShowBlack();
}

void WindowOutput::SetTitleFeedback(const std::string& words) {
  title_words_ = words;
  if (!window_ || DisplayLost() || X11WindowGone()) return;
  if (words.empty()) {
    SetWindowTitle(window_, title_, title_);
    return;
  }
  SetWindowTitle(window_, title_ + " \xe2\x80\x94 " + words, title_ + " - " + words);  // an em dash in UTF-8
}

void WindowOutput::CursorVisible(bool visible) {
  if (DisplayLost()) return;
  Ok(SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE), "SDL_ShowCursor");
}

}  // namespace

std::unique_ptr<Output> MakeWindowOutput(const OutputHost& host, std::string* why_not) {
  // Signals belong to the layer (they arrive through the host's wake descriptor), not to SDL.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Alt-tab away from the full-screen window leaves it where it is.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Closing the window is the demo's decision (WM_CLOSE), not SDL's.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A window's surface is its own pixels shared with the X server, not a texture of
  // a renderer SDL would make behind it (video/sdl/surface_presenter.cpp).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!start_crash.empty()) {
    *why_not = start_crash;
    return nullptr;
  }
  // The window belongs to its desktop entry: its class (X11's WM_CLASS, Wayland's app
  // id) is the entry's id, by which docks tie it to its launcher and icon. SDL 2.26
  // takes it from these variables, later ones from the SDL_APP_ID hint; a class the
  // user gave is kept.
  setenv("SDL_VIDEO_X11_WMCLASS", QUIB_APP_ID, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", QUIB_APP_ID, 0);
  SDL_SetHintWithPriority("SDL_APP_ID", QUIB_APP_ID, SDL_HINT_DEFAULT);
  InstallX11Handlers();
  // Only a real display will do: left to itself SDL tries Wayland without a
  // compositor (and says so on stderr) and falls back to its offscreen driver, which
  // shows nothing. SDL_VIDEODRIVER, when set, is the user's choice and is kept.
  // On a Wayland desktop Wayland comes first, though SDL 2.26 gives its windows no
  // surface of their own: only a native window is drawn in device pixels at every
  // output scale (through Xwayland the compositor enlarges a 1x picture).
  if (!std::getenv("SDL_VIDEODRIVER")) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
  }
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const std::string drivers = hint ? hint : "SDL's own choice";
  int started = -1;
  int displays = 0;
  int fault = 0;
  if (!StartGuarded([&] { started = SDL_InitSubSystem(SDL_INIT_VIDEO); }, &fault)) {
    *why_not = StartFailure("SDL_InitSubSystem", fault, drivers);
    return nullptr;
  }
  if (started < 0) {
    *why_not = std::string("SDL_InitSubSystem(SDL_INIT_VIDEO) failed: ") + SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    *why_not = std::string("SDL has only its ") + (driver ? driver : "no") + " video driver, which shows nothing";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  if (!StartGuarded([&] { displays = SDL_GetNumVideoDisplays(); }, &fault)) {
    *why_not = StartFailure("SDL_GetNumVideoDisplays", fault, drivers);
    return nullptr;
  }
  if (displays < 1) {
    *why_not = std::string("SDL_GetNumVideoDisplays found no display: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  FoldHostEvents();
  return GuardAgainstX11Loss(std::make_unique<WindowOutput>(host), host);
}

}  // namespace video

// The module's entry (video/window_module.h), the one name it shows the executable.
extern "C" __attribute__((visibility("default"))) video::Output* quib_open_window_output(const video::OutputHost* host,
                                                                                         std::string* why_not) {
  return video::MakeWindowOutput(*host, why_not).release();
}
static_assert(std::is_same_v<decltype(&quib_open_window_output), video::ModuleEntry>);
// What the executable holds to its own before it calls the entry.
extern "C" __attribute__((visibility("default"))) const video::ModuleStamp quib_module_stamp = QUIB_MODULE_STAMP;
