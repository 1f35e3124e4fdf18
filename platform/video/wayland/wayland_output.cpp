// The native Wayland output: an xdg-shell toplevel drawn into wl_shm buffers by the
// processor, with no SDL, no GL and no renderer behind it.
//
// The path of a flip from the front surface to the screen:
//  1. Present gets the new front surface's 8-bit indices and the palette set on it.
//  2. The timer paces the flip at the emulated display's rate (pacing.h); then the
//     surface's frame callback says whether the compositor wants a new picture. One
//     that does not come within a tick means the window is not being shown (hidden,
//     minimised, on another workspace): nothing is drawn, and the flip costs nothing.
//  3. The picture's place in the buffer (the window's size in device pixels: its
//     surface size times the output's integer scale, set_buffer_scale) is worked out
//     (scaling.h); the palette lookup and the scaling go in one pass
//     (picture_scaler.h) into a buffer the compositor does not hold (shm_buffers.h).
//  4. Only the picture's rectangle is damaged, but for a buffer's first use at its
//     size, when the black bars are painted and the whole buffer is damaged.
//
// The window is an xdg toplevel whose decorations the compositor draws (xdg-decoration),
// or, where it draws none, a libdecor frame, whose plugin draws them on surfaces of its
// own around this one: the picture's surface is the same either way.
#include "video/wayland/wayland_output.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#include "settings/settings.h"
#include "video/actions/key_actions.h"
#include "video/input/key_route.h"
#include "video/pacing.h"
#include "video/pause.h"
#include "video/pixels/palette_lookup.h"
#include "video/pixels/picture_scaler.h"
#include "video/pixels/scaling.h"
#include "video/refresh_clock.h"
#include "video/wayland/decor_library.h"
#include "video/wayland/evdev_keys.h"
#include "video/wayland/key_repeat.h"
#include "video/wayland/shm_buffers.h"
#include "video/window_module.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace video {
namespace {

// The evdev codes of the mouse buttons (linux/input-event-codes.h's BTN_*).
constexpr uint32_t kButtonLeft = 0x110, kButtonRight = 0x111, kButtonMiddle = 0x112;
// How long set-up waits for the compositor's first configure.
constexpr int kConfigureWaitMs = 10000;

struct OutputInfo {
  wl_output* output = nullptr;
  uint32_t name = 0;
  int scale = 1;
  int width = 0;  // the current mode, in device pixels
  int height = 0;
};

class WaylandOutput final : public Output {
 public:
  explicit WaylandOutput(const OutputHost& host) : host_(host), scale_setting_(settings::Current().scale) {}
  ~WaylandOutput() override;

  // Connects and takes the globals; false, with why, when the compositor can't serve.
  bool Connect(std::string* why_not);

  const char* Name() const override { return "wayland"; }
  HRESULT SetMode(HWND window, const char* title, int width, int height) override;
  void RestoreMode() override;
  HRESULT Present(const Frame& frame) override;
  void PumpEvents(int timeout_ms) override;
  bool NeedsRedraw() override { return redraw_; }
  // There is no toolkit to draw a box with: MessageBoxA's standard-error line is all.
  void ShowMessageBox(const char*, const char*) override {}
  void ScreenSize(int* width, int* height) override;
  void WindowVisible(bool visible) override;
  void CursorVisible(bool visible) override;
  void SetTitleFeedback(const std::string& words) override;

  // The compositor's events, from the listeners below.
  void Global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  void GlobalRemoved(uint32_t name);
  void SeatCapabilities(uint32_t capabilities);
  void Configure(uint32_t serial);
  void ToplevelConfigure(int32_t width, int32_t height, wl_array* states);
  void DecorConfigure(libdecor_configuration* configuration);
  void DecorCommit();
  void Keymap(uint32_t format, int fd, uint32_t size);
  void Key(uint32_t key, uint32_t state);
  void KeyboardLeave() { repeat_.Stop(); }
  void RepeatInfo(int32_t rate, int32_t delay_ms) { repeat_.SetRate(rate, delay_ms); }
  void Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
  void PointerEnter(uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  void PointerLeave();
  void PointerMotion(wl_fixed_t x, wl_fixed_t y);
  void PointerButton(uint32_t button, uint32_t state);
  void SurfaceEnter(wl_output* output, bool entered);
  void FrameDone();
  void Close();

 private:
  // Reads what the compositor sent, waiting up to timeout_ms (-1: for ever) for
  // something to come or a signal; false once the connection is gone.
  bool Dispatch(int timeout_ms);
  // Dispatches until done() or until the monotonic clock reaches deadline_ns (-1:
  // no deadline) or a signal asks the process to stop; false once the connection is gone.
  template <typename Done>
  bool DispatchUntil(int64_t deadline_ns, Done done);
  // The connection is gone: says why once, and every flip from now on fails.
  bool Lost();
  bool Draw(const Frame& frame);
  bool ShowBlack();
  void Commit(ShmBuffer* buffer, const PixelRect& damage);
  // The decorations libdecor draws, where the compositor draws none; false when the
  // compositor stopped answering.
  bool OpenDecor();
  void MakeWindow();
  void MapWindow(bool fullscreen);
  void DropWindow();
  void ApplyConfigure();
  void SetFullscreen(bool on);
  void ShowTitle();
  int BufferScale() const;
  void ToggleFullscreen();
  // The key's event in the key map's terms, with the layout's letter and the
  // modifiers held now.
  KeyEvent EventOf(uint32_t key, bool down, bool repeat) const;
  void RepeatIfDue();
  bool HandleKey(const KeyEvent& key);
  void PostMouse(UINT message);
  // The pointer over the window: none, or the cursor theme's arrow.
  void ShowPointer();

  OutputHost host_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* wm_base_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  std::vector<OutputInfo> outputs_;
  std::vector<wl_output*> entered_;  // the outputs the window is on

  wl_surface* surface_ = nullptr;
  xdg_surface* xdg_surface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  const Decor* decor_lib_ = nullptr;
  libdecor* decor_ = nullptr;
  libdecor_frame* frame_ = nullptr;        // in place of xdg_surface_ and toplevel_ when decor_ is
  bool dropped_by_hide_ = false;           // the decorated window went with a hide, and comes back with a show
  bool placed_ = false;                    // a buffer was shown as a window: the compositor placed it
  wl_callback* frame_callback_ = nullptr;  // asked with the last commit, not yet done
  std::optional<ShmBuffers> buffers_;
  ShmBuffer* attached_ = nullptr;  // the buffer last committed
  int attached_scale_ = 1;
  int opaque_w_ = 0, opaque_h_ = 0;  // the opaque region set on the surface, surface coordinates

  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* xkb_state_ = nullptr;
  KeyRouter key_router_;
  KeyRepeat repeat_;
  bool alt_ = false, ctrl_ = false, shift_ = false;
  uint32_t buttons_ = 0;  // MK_LBUTTON and the others, held now
  uint32_t pointer_serial_ = 0;
  wl_cursor_theme* cursor_theme_ = nullptr;
  int cursor_theme_scale_ = 0;
  wl_surface* cursor_surface_ = nullptr;
  bool pointer_in_ = false;
  double pointer_x_ = 0, pointer_y_ = 0;  // surface coordinates

  HWND process_window_ = nullptr;
  std::string title_;
  std::string title_words_;
  int mode_w_ = 0, mode_h_ = 0;
  int windowed_w_ = 0, windowed_h_ = 0;  // the window's size when not full screen, surface coordinates
  int surface_w_ = 0, surface_h_ = 0;    // the size the compositor configured, surface coordinates
  int pending_w_ = 0, pending_h_ = 0;    // from the toplevel's configure, applied at the surface's
  bool pending_fullscreen_ = false;
  bool configured_ = false;  // the first configure came, and was acknowledged
  bool fullscreen_ = false;
  bool cursor_hidden_ = false;
  bool visible_ = false;
  bool lost_ = false;
  bool redraw_ = false;
  bool whole_ = true;  // the next commit damages the whole buffer
  bool woke_ = false;  // a message was posted or a redraw asked for: a wait ends
  settings::Scale scale_setting_;
  PaletteCache colours_;
  PictureScaler scaler_;
  PixelRect picture_{0, 0, 0, 0};
  std::optional<Pacer> pacer_;
};

WaylandOutput* Of(void* data) { return static_cast<WaylandOutput*>(data); }

// The listeners: each event handed to the output.
const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
      Of(data)->Global(registry, name, interface, version);
    },
    [](void* data, wl_registry*, uint32_t name) { Of(data)->GlobalRemoved(name); }};

const xdg_wm_base_listener kWmBaseListener = {
    [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }};

const wl_output_listener kOutputListener = {
    [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {},
    [](void* data, wl_output* output, uint32_t flags, int32_t width, int32_t height, int32_t) {
      if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
      for (OutputInfo& info : *static_cast<std::vector<OutputInfo>*>(data)) {
        if (info.output != output) continue;
        info.width = width;
        info.height = height;
      }
    },
    [](void*, wl_output*) {},
    [](void* data, wl_output* output, int32_t factor) {
      for (OutputInfo& info : *static_cast<std::vector<OutputInfo>*>(data)) {
        if (info.output == output) info.scale = std::max(1, factor);
      }
    },
#ifdef WL_OUTPUT_NAME_SINCE_VERSION
    [](void*, wl_output*, const char*) {},
    [](void*, wl_output*, const char*) {},
#endif
};

const wl_seat_listener kSeatListener = {
    [](void* data, wl_seat*, uint32_t capabilities) { Of(data)->SeatCapabilities(capabilities); },
    [](void*, wl_seat*, const char*) {}};

const wl_keyboard_listener kKeyboardListener = {
    [](void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) { Of(data)->Keymap(format, fd, size); },
    [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {},
    [](void* data, wl_keyboard*, uint32_t, wl_surface*) { Of(data)->KeyboardLeave(); },
    [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) { Of(data)->Key(key, state); },
    [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
      Of(data)->Modifiers(depressed, latched, locked, group);
    },
    [](void* data, wl_keyboard*, int32_t rate, int32_t delay) { Of(data)->RepeatInfo(rate, delay); }};

const wl_pointer_listener kPointerListener = {
    [](void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
      Of(data)->PointerEnter(serial, surface, x, y);
    },
    [](void* data, wl_pointer*, uint32_t, wl_surface*) { Of(data)->PointerLeave(); },
    [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) { Of(data)->PointerMotion(x, y); },
    [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
      Of(data)->PointerButton(button, state);
    },
    [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
#ifdef WL_POINTER_AXIS_VALUE120_SINCE_VERSION
    [](void*, wl_pointer*, uint32_t, int32_t) {},
#endif
};

const wl_surface_listener kSurfaceListener = {
    [](void* data, wl_surface*, wl_output* output) { Of(data)->SurfaceEnter(output, true); },
    [](void* data, wl_surface*, wl_output* output) { Of(data)->SurfaceEnter(output, false); }};

const xdg_surface_listener kXdgSurfaceListener = {
    [](void* data, xdg_surface*, uint32_t serial) { Of(data)->Configure(serial); }};

const xdg_toplevel_listener kToplevelListener = {
    [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
      Of(data)->ToplevelConfigure(width, height, states);
    },
    [](void* data, xdg_toplevel*) { Of(data)->Close(); },
#ifdef XDG_TOPLEVEL_CONFIGURE_BOUNDS_SINCE_VERSION
    [](void*, xdg_toplevel*, int32_t, int32_t) {},
#endif
#ifdef XDG_TOPLEVEL_WM_CAPABILITIES_SINCE_VERSION
    [](void*, xdg_toplevel*, wl_array*) {},
#endif
};

// libdecor takes its interfaces as mutable; the reserved entries stay null.
libdecor_interface kDecorInterface = [] {
  libdecor_interface calls{};
  calls.error = [](libdecor*, libdecor_error, const char* message) {
    if (!settings::Current().quiet) std::fprintf(stderr, "quib: the Wayland window's decorations: %s\n", message);
  };
  return calls;
}();

libdecor_frame_interface kDecorFrameInterface = [] {
  libdecor_frame_interface calls{};
  calls.configure = [](libdecor_frame*, libdecor_configuration* configuration, void* data) {
    Of(data)->DecorConfigure(configuration);
  };
  calls.close = [](libdecor_frame*, void* data) { Of(data)->Close(); };
  calls.commit = [](libdecor_frame*, void* data) { Of(data)->DecorCommit(); };
  calls.dismiss_popup = [](libdecor_frame*, const char*, void*) {};
  return calls;
}();

const wl_callback_listener kFrameListener = {[](void* data, wl_callback*, uint32_t) { Of(data)->FrameDone(); }};

uint32_t Version(uint32_t offered, uint32_t wanted) { return std::min(offered, wanted); }

void WaylandOutput::Global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  const std::string_view is(interface);
  if (is == wl_compositor_interface.name && version >= 4) {
    // damage_buffer came with version 4.
    compositor_ = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (is == wl_shm_interface.name) {
    shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (is == xdg_wm_base_interface.name) {
    wm_base_ = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(wm_base_, &kWmBaseListener, this);
  } else if (is == zxdg_decoration_manager_v1_interface.name) {
    decorations_ = static_cast<zxdg_decoration_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
  } else if (is == wl_seat_interface.name && !seat_) {
    seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, Version(version, 5)));
    wl_seat_add_listener(seat_, &kSeatListener, this);
  } else if (is == wl_output_interface.name && version >= 2) {
    // The scale event came with version 2.
    auto* output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    outputs_.push_back(OutputInfo{output, name});
    wl_output_add_listener(output, &kOutputListener, &outputs_);
  }
}

void WaylandOutput::GlobalRemoved(uint32_t name) {
  for (auto it = outputs_.begin(); it != outputs_.end(); ++it) {
    if (it->name != name) continue;
    std::erase(entered_, it->output);
    wl_output_destroy(it->output);
    outputs_.erase(it);
    redraw_ = true;
    return;
  }
}

void WaylandOutput::SeatCapabilities(uint32_t capabilities) {
  const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  if (keyboard && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
  } else if (!keyboard && keyboard_) {
    wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
  }
  const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
  if (pointer && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &kPointerListener, this);
  } else if (!pointer && pointer_) {
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
  }
}

bool WaylandOutput::Connect(std::string* why_not) {
  display_ = wl_display_connect(nullptr);
  if (!display_) {
    *why_not = std::string("wl_display_connect failed: ") + std::strerror(errno);
    return false;
  }
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // The globals, then what the outputs and the seat say of themselves.
  if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) {
    *why_not = std::string("the compositor did not answer: ") + std::strerror(wl_display_get_error(display_));
    return false;
  }
  std::string missing;
  if (!compositor_) missing += ", wl_compositor 4";
  if (!shm_) missing += ", wl_shm";
  if (!wm_base_) missing += ", xdg_wm_base";
  if (!missing.empty()) {
    *why_not = "the compositor offers no " + missing.substr(2);
    return false;
  }
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  buffers_.emplace(shm_);
  if (!decorations_ && !OpenDecor()) {
    *why_not = std::string("the compositor did not answer: ") + std::strerror(wl_display_get_error(display_));
    return false;
  }
  return true;
}

// Without them the window is bare: it shows, but has no title bar to move it by.
bool WaylandOutput::OpenDecor() {
  std::string why_not;
  decor_lib_ = LoadDecor(&why_not);
  if (decor_lib_) {
    decor_ = decor_lib_->libdecor_new(display_, &kDecorInterface);
    if (!decor_) why_not = "libdecor_new failed";
  }
  // libdecor takes its globals, then its plugin's, as answers come, and decorates a
  // frame only after:
  // until then a frame has no toplevel to be made full screen.
  if (decor_ && wl_display_roundtrip(display_) < 0) return false;
  if (decor_ && wl_display_roundtrip(display_) < 0) return false;
  if (!decor_ && !settings::Current().quiet)
    std::fprintf(stderr, "quib: the Wayland window has no decorations: %s\n", why_not.c_str());
  return true;
}

WaylandOutput::~WaylandOutput() {
  RestoreMode();
  buffers_.reset();
  if (xkb_state_) xkb_state_unref(xkb_state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (xkb_) xkb_context_unref(xkb_);
  if (!display_) return;
  if (!lost_) {
    if (decor_) decor_lib_->libdecor_unref(decor_);
    if (cursor_surface_) wl_surface_destroy(cursor_surface_);
    if (cursor_theme_) wl_cursor_theme_destroy(cursor_theme_);
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    if (pointer_) wl_pointer_destroy(pointer_);
    if (seat_) wl_seat_destroy(seat_);
    for (const OutputInfo& info : outputs_) wl_output_destroy(info.output);
    if (decorations_) zxdg_decoration_manager_v1_destroy(decorations_);
    if (wm_base_) xdg_wm_base_destroy(wm_base_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_flush(display_);
  }
  wl_display_disconnect(display_);
}

bool WaylandOutput::Lost() {
  if (lost_) return false;
  lost_ = true;
  if (settings::Current().quiet) return false;
  const int error = wl_display_get_error(display_);
  const wl_interface* interface = nullptr;
  uint32_t id = 0;
  if (error == EPROTO) {
    const uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
    std::fprintf(stderr, "quib: the Wayland compositor ended the connection: protocol error %u on %s@%u\n", code,
                 interface ? interface->name : "an unknown object", id);
  } else {
    std::fprintf(stderr, "quib: the Wayland compositor went away (%s)\n", std::strerror(error ? error : EPIPE));
  }
  return false;
}

bool WaylandOutput::Dispatch(int timeout_ms) {
  if (lost_) return false;
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) return Lost();
  }
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    return Lost();
  }
  // A held key's next repeat ends the wait too.
  if (repeat_.due_ns() >= 0) {
    const int64_t left_ns = std::max<int64_t>(0, repeat_.due_ns() - MonotonicNanoseconds());
    const int repeat_ms = static_cast<int>((left_ns + 999999) / 1000000);
    if (timeout_ms < 0 || repeat_ms < timeout_ms) timeout_ms = repeat_ms;
  }
  pollfd fds[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {host_.wake_fd, POLLIN, 0}};
  const int ready = poll(fds, host_.wake_fd >= 0 ? 2 : 1, timeout_ms);
  if (ready > 0 && fds[0].revents) {
    if (wl_display_read_events(display_) < 0) return Lost();
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) return Lost();
  RepeatIfDue();
  return true;
}

void WaylandOutput::RepeatIfDue() {
  uint32_t key = 0;
  if (repeat_.Due(MonotonicNanoseconds(), &key) && HandleKey(EventOf(key, true, true))) woke_ = true;
}

template <typename Done>
bool WaylandOutput::DispatchUntil(int64_t deadline_ns, Done done) {
  for (;;) {
    if (done() || host_.WakePending()) return true;
    int timeout_ms = -1;
    if (deadline_ns >= 0) {
      const int64_t left_ns = deadline_ns - MonotonicNanoseconds();
      if (left_ns <= 0) return true;
      timeout_ms = static_cast<int>((left_ns + 999999) / 1000000);
    }
    if (!Dispatch(timeout_ms)) return false;
  }
}

void WaylandOutput::Configure(uint32_t serial) {
  xdg_surface_ack_configure(xdg_surface_, serial);
  ApplyConfigure();
}

// libdecor's configure: the content's size (none: the window's own choice) and state,
// handed back with the size taken, by which the decorations are drawn around it.
void WaylandOutput::DecorConfigure(libdecor_configuration* configuration) {
  int w = 0, h = 0;
  if (!decor_lib_->libdecor_configuration_get_content_size(configuration, frame_, &w, &h)) w = h = 0;
  libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
  pending_fullscreen_ = decor_lib_->libdecor_configuration_get_window_state(configuration, &state) &&
                        (state & LIBDECOR_WINDOW_STATE_FULLSCREEN);
  pending_w_ = w;
  pending_h_ = h;
  libdecor_state* taken = decor_lib_->libdecor_state_new(w > 0 ? w : windowed_w_, h > 0 ? h : windowed_h_);
  decor_lib_->libdecor_frame_commit(frame_, taken, configuration);
  decor_lib_->libdecor_state_free(taken);
  ApplyConfigure();
}

// The decorations changed and want the surface committed with them.
void WaylandOutput::DecorCommit() {
  if (surface_ && !lost_) wl_surface_commit(surface_);
}

void WaylandOutput::ApplyConfigure() {
  fullscreen_ = pending_fullscreen_;
  // No size: the window's own choice, its windowed size.
  const int w = pending_w_ > 0 ? pending_w_ : windowed_w_;
  const int h = pending_h_ > 0 ? pending_h_ : windowed_h_;
  if (w != surface_w_ || h != surface_h_) {
    surface_w_ = w;
    surface_h_ = h;
    redraw_ = true;
    whole_ = true;
  }
  // A configure of a mapped window wants a new commit: the held frame is drawn again.
  if (configured_) redraw_ = true;
  configured_ = true;
  woke_ = true;
}

void WaylandOutput::ToplevelConfigure(int32_t width, int32_t height, wl_array* states) {
  pending_w_ = width;
  pending_h_ = height;
  pending_fullscreen_ = false;
  const auto* state = static_cast<const uint32_t*>(states->data);
  for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
    if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) pending_fullscreen_ = true;
  }
}

void WaylandOutput::Close() {
  EndPause();
  host_.Post(WM_CLOSE, 0, 0);
  woke_ = true;
}

void WaylandOutput::FrameDone() {
  if (frame_callback_) wl_callback_destroy(frame_callback_);
  frame_callback_ = nullptr;
}

void WaylandOutput::SurfaceEnter(wl_output* output, bool entered) {
  std::erase(entered_, output);
  if (entered) entered_.push_back(output);
  if (BufferScale() != attached_scale_) redraw_ = true;
}

// The largest scale of the outputs the window is on; before it is on any, the
// largest of all, so that the first picture is sharp wherever it lands.
int WaylandOutput::BufferScale() const {
  int scale = 1;
  for (const OutputInfo& info : outputs_) {
    if (entered_.empty() || std::find(entered_.begin(), entered_.end(), info.output) != entered_.end())
      scale = std::max(scale, info.scale);
  }
  return scale;
}

void WaylandOutput::Keymap(uint32_t format, int fd, uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || !xkb_) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  xkb_keymap* keymap =
      xkb_keymap_new_from_buffer(xkb_, static_cast<const char*>(text), strnlen(static_cast<const char*>(text), size),
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (!keymap) return;
  if (xkb_state_) xkb_state_unref(xkb_state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  xkb_state_ = xkb_state_new(keymap_);
}

void WaylandOutput::Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
  if (!xkb_state_) return;
  xkb_state_update_mask(xkb_state_, depressed, latched, locked, 0, 0, group);
  alt_ = xkb_state_mod_name_is_active(xkb_state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
  ctrl_ = xkb_state_mod_name_is_active(xkb_state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
  shift_ = xkb_state_mod_name_is_active(xkb_state_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
}

void WaylandOutput::Key(uint32_t key, uint32_t state) {
  const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  if (!down) {
    repeat_.Release(key);
  } else if (keymap_ && xkb_keymap_key_repeats(keymap_, key + 8)) {  // xkb's codes are evdev's moved by 8
    repeat_.Press(key, MonotonicNanoseconds());
  }
  if (HandleKey(EventOf(key, down, false))) woke_ = true;
}

KeyEvent WaylandOutput::EventOf(uint32_t key, bool down, bool repeat) const {
  // The layout decides only which letter a key types: the key that types "a" is 'A'
  // (video/keys.h); the level without modifiers, so Shift or Ctrl change nothing.
  char letter = 0;
  if (keymap_ && xkb_state_) {
    const xkb_keycode_t code = key + 8;  // xkb's codes are evdev's moved by 8
    const xkb_layout_index_t layout = xkb_state_key_get_layout(xkb_state_, code);
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &syms) == 1) {
      const xkb_keysym_t upper = xkb_keysym_to_upper(syms[0]);
      if (upper >= XKB_KEY_A && upper <= XKB_KEY_Z) letter = static_cast<char>('A' + (upper - XKB_KEY_A));
    }
  }
  return KeyEvent{down, repeat, EvdevUsage(key), letter, alt_, ctrl_, shift_};
}

bool WaylandOutput::HandleKey(const KeyEvent& key) {
  return TakeKeyAction(key_router_.Route(key),
                       {&scale_setting_,
                        [this] {
                          ToggleFullscreen();
                          redraw_ = true;
                        },
                        [this] {
                          redraw_ = true;
                          whole_ = true;
                        }},
                       host_);
}

void WaylandOutput::PointerEnter(uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  // The decorations' own surfaces are libdecor's to answer.
  if (surface != surface_) return;
  pointer_serial_ = serial;
  pointer_in_ = true;
  // Each enter wants its cursor set: until then the compositor shows what it likes.
  ShowPointer();
  pointer_x_ = wl_fixed_to_double(x);
  pointer_y_ = wl_fixed_to_double(y);
  // The pointer came over the window: the window procedure decides the cursor.
  host_.Post(WM_SETCURSOR, reinterpret_cast<WPARAM>(process_window_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  woke_ = true;
}

void WaylandOutput::PointerLeave() { pointer_in_ = false; }

void WaylandOutput::PointerMotion(wl_fixed_t x, wl_fixed_t y) {
  if (!pointer_in_) return;
  pointer_x_ = wl_fixed_to_double(x);
  pointer_y_ = wl_fixed_to_double(y);
  PostMouse(WM_MOUSEMOVE);
}

void WaylandOutput::PointerButton(uint32_t button, uint32_t state) {
  if (!pointer_in_) return;
  const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
  UINT message = 0;
  uint32_t flag = 0;
  switch (button) {
    case kButtonLeft: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP, flag = MK_LBUTTON; break;
    case kButtonRight: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP, flag = MK_RBUTTON; break;
    case kButtonMiddle: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP, flag = MK_MBUTTON; break;
    default: return;
  }
  buttons_ = down ? buttons_ | flag : buttons_ & ~flag;
  PostMouse(message);
}

// WM_SETCURSOR first, naming the mouse message in its high word, then the message
// with the point in the mode's pixels.
void WaylandOutput::PostMouse(UINT message) {
  const int scale = attached_scale_;
  const SourcePoint at =
      ToSource(picture_, mode_w_, mode_h_, static_cast<int>(pointer_x_ * scale), static_cast<int>(pointer_y_ * scale));
  WPARAM keys = buttons_;
  if (shift_) keys |= MK_SHIFT;
  if (ctrl_) keys |= MK_CONTROL;
  host_.Post(WM_SETCURSOR, reinterpret_cast<WPARAM>(process_window_), MAKELPARAM(HTCLIENT, message));
  host_.Post(message, keys, MAKELPARAM(at.x, at.y));
  woke_ = true;
}

void WaylandOutput::CursorVisible(bool visible) {
  // The demo hides it on every move: only a change is sent.
  if (cursor_hidden_ == !visible) return;
  cursor_hidden_ = !visible;
  ShowPointer();
}

void WaylandOutput::ShowPointer() {
  if (!pointer_ || !pointer_in_ || lost_) return;
  if (cursor_hidden_) {
    wl_pointer_set_cursor(pointer_, pointer_serial_, nullptr, 0, 0);
    return;
  }
  // The desktop's theme and size (XCURSOR_THEME, XCURSOR_SIZE, as the toolkits read
  // them), in the window's device pixels; libwayland-cursor has an arrow of its own
  // where no theme is installed.
  const int scale = BufferScale();
  if (!cursor_theme_ || cursor_theme_scale_ != scale) {
    if (cursor_theme_) wl_cursor_theme_destroy(cursor_theme_);
    const char* size_text = std::getenv("XCURSOR_SIZE");
    const int size = size_text && std::atoi(size_text) > 0 ? std::atoi(size_text) : 24;
    cursor_theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size * scale, shm_);
    cursor_theme_scale_ = scale;
  }
  wl_cursor* cursor = nullptr;
  for (const char* name : {"default", "left_ptr"}) {
    if (!cursor && cursor_theme_) cursor = wl_cursor_theme_get_cursor(cursor_theme_, name);
  }
  if (!cursor || cursor->image_count == 0) return;
  wl_cursor_image* image = cursor->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (!buffer) return;
  if (!cursor_surface_) cursor_surface_ = wl_compositor_create_surface(compositor_);
  wl_surface_set_buffer_scale(cursor_surface_, scale);
  wl_surface_attach(cursor_surface_, buffer, 0, 0);
  wl_surface_damage_buffer(cursor_surface_, 0, 0, static_cast<int32_t>(image->width),
                           static_cast<int32_t>(image->height));
  wl_surface_commit(cursor_surface_);
  wl_pointer_set_cursor(pointer_, pointer_serial_, cursor_surface_, static_cast<int32_t>(image->hotspot_x) / scale,
                        static_cast<int32_t>(image->hotspot_y) / scale);
}

HRESULT WaylandOutput::SetMode(HWND window, const char* title, int width, int height) {
  if (width <= 0 || height <= 0) return DDERR_INVALIDMODE;
  RestoreMode();
  const settings::Settings& s = settings::Current();
  process_window_ = window;
  title_ = title ? title : "";
  mode_w_ = width;
  mode_h_ = height;
  // The windowed size: the largest whole multiple of the mode that fits comfortably
  // on the desktop in its pixels, as surface coordinates at the output's scale, so
  // that a 1440x1080 desktop at scale 2 gets the 2x window it gets at scale 1.
  int desk_w = width, desk_h = height, scale = 1;
  for (const OutputInfo& info : outputs_) {
    if (info.width <= 0) continue;
    desk_w = info.width;
    desk_h = info.height;
    scale = info.scale;
    break;
  }
  const int multiple = InitialWindowMultiple(width, height, desk_w, desk_h);
  windowed_w_ = std::max(1, multiple * width / scale);
  windowed_h_ = std::max(1, multiple * height / scale);
  MakeWindow();
  MapWindow(!s.windowed);
  if (!DispatchUntil(MonotonicNanoseconds() + int64_t{kConfigureWaitMs} * 1000000, [&] { return configured_; }))
    return DDERR_GENERIC;
  if (!configured_) {
    std::fprintf(stderr, "quib: the Wayland compositor never configured the window\n");
    RestoreMode();
    return DDERR_GENERIC;
  }
  const double emulated_hz = s.refresh_host ? 0 : (s.refresh_hz > 0 ? s.refresh_hz : 60);
  pacer_.emplace(PacingSettings{emulated_hz, false, 0});
  return DD_OK;
}

void WaylandOutput::MakeWindow() {
  surface_ = wl_compositor_create_surface(compositor_);
  wl_surface_add_listener(surface_, &kSurfaceListener, this);
  configured_ = false;
  whole_ = true;
  if (decor_) {
    frame_ = decor_lib_->libdecor_decorate(decor_, surface_, &kDecorFrameInterface, this);
    decor_lib_->libdecor_frame_set_app_id(frame_, QUIB_APP_ID);
    ShowTitle();
    return;
  }
  xdg_surface_ = xdg_wm_base_get_xdg_surface(wm_base_, surface_);
  xdg_surface_add_listener(xdg_surface_, &kXdgSurfaceListener, this);
  toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
  xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
  // The window belongs to its desktop entry, by which docks tie it to its icon.
  xdg_toplevel_set_app_id(toplevel_, QUIB_APP_ID);
  ShowTitle();
  if (decorations_) {
    decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(decorations_, toplevel_);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
}

// The first commit, without a buffer, which the compositor answers with a configure.
// libdecor makes the toplevel only when the frame is mapped: full screen is asked after.
void WaylandOutput::MapWindow(bool fullscreen) {
  if (frame_) {
    decor_lib_->libdecor_frame_map(frame_);
    if (fullscreen) SetFullscreen(true);
  } else {
    if (fullscreen) SetFullscreen(true);
    wl_surface_commit(surface_);
  }
}

void WaylandOutput::SetFullscreen(bool on) {
  if (frame_) {
    if (on) {
      decor_lib_->libdecor_frame_set_fullscreen(frame_, nullptr);
    } else {
      decor_lib_->libdecor_frame_unset_fullscreen(frame_);
    }
  } else if (on) {
    xdg_toplevel_set_fullscreen(toplevel_, nullptr);
  } else {
    xdg_toplevel_unset_fullscreen(toplevel_);
  }
}

void WaylandOutput::RestoreMode() {
  DropWindow();
  dropped_by_hide_ = false;
  placed_ = false;
  visible_ = false;
  pacer_.reset();
  if (display_ && !lost_) wl_display_flush(display_);
}

// The window's objects, the decorations before the surface they hang on.
void WaylandOutput::DropWindow() {
  if (frame_callback_) wl_callback_destroy(frame_callback_);
  frame_callback_ = nullptr;
  if (frame_) decor_lib_->libdecor_frame_unref(frame_);
  frame_ = nullptr;
  if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
  if (toplevel_) xdg_toplevel_destroy(toplevel_);
  if (xdg_surface_) xdg_surface_destroy(xdg_surface_);
  if (surface_) wl_surface_destroy(surface_);
  decoration_ = nullptr;
  toplevel_ = nullptr;
  xdg_surface_ = nullptr;
  surface_ = nullptr;
  attached_ = nullptr;
  attached_scale_ = 1;  // a new surface's
  opaque_w_ = opaque_h_ = 0;
  entered_.clear();
  configured_ = false;
  surface_w_ = surface_h_ = 0;
  pointer_in_ = false;
}

HRESULT WaylandOutput::Present(const Frame& frame) {
  if (lost_ || !surface_) return DDERR_SURFACELOST;
  if (!Dispatch(0)) return DDERR_SURFACELOST;
  redraw_ = false;
  const FlipPlan plan = pacer_->PlanFlip(MonotonicNanoseconds(), visible_ && configured_);
  if (!DispatchUntil(plan.wait_until_ns, [] { return false; })) return DDERR_SURFACELOST;
  if (plan.presents == 0) return DD_OK;
  // The compositor asks for the next picture by the last one's frame callback; one
  // that does not come within a tick means the window is not being shown now.
  if (!DispatchUntil(MonotonicNanoseconds() + pacer_->tick_ns(), [&] { return !frame_callback_; }))
    return DDERR_SURFACELOST;
  if (frame_callback_) return DD_OK;
  return Draw(frame) ? DD_OK : DDERR_SURFACELOST;
}

// One picture into a free buffer, committed. False once the output is lost.
bool WaylandOutput::Draw(const Frame& frame) {
  mode_w_ = frame.width;
  mode_h_ = frame.height;
  const int scale = BufferScale();
  const int buffer_w = surface_w_ * scale, buffer_h = surface_h_ * scale;
  if (buffer_w <= 0 || buffer_h <= 0) return true;
  picture_ = PictureRect(scale_setting_, mode_w_, mode_h_, buffer_w, buffer_h);
  std::string why_not;
  ShmBuffer* buffer = buffers_->Free(buffer_w, buffer_h, &why_not);
  if (!buffer) {
    if (why_not.empty()) return true;  // the compositor holds all three: this flip shows nothing new
    std::fprintf(stderr, "quib: the Wayland window's buffer: %s\n", why_not.c_str());
    lost_ = true;
    return false;
  }
  const bool painted = buffer->painted_x == picture_.x && buffer->painted_y == picture_.y &&
                       buffer->painted_w == picture_.w && buffer->painted_h == picture_.h;
  if (!painted) {
    // Black bars once per buffer and place: the picture covers the rest every flip.
    std::memset(buffer->pixels, 0, buffer->bytes);
    buffer->painted_x = picture_.x;
    buffer->painted_y = picture_.y;
    buffer->painted_w = picture_.w;
    buffer->painted_h = picture_.h;
    whole_ = true;
  }
  if (!picture_.Empty()) {
    scaler_.Draw(IndexPicture{frame.pixels, frame.pitch, frame.width, frame.height},
                 colours_.Argb(frame.palette, frame.palette_version), picture_,
                 PixelTarget{buffer->pixels, buffer->stride, buffer_w, buffer_h});
  }
  if (scale != attached_scale_) {
    wl_surface_set_buffer_scale(surface_, scale);
    attached_scale_ = scale;
    whole_ = true;
  }
  Commit(buffer, whole_ ? PixelRect{0, 0, buffer_w, buffer_h} : picture_);
  whole_ = false;
  return true;
}

void WaylandOutput::Commit(ShmBuffer* buffer, const PixelRect& damage) {
  if (surface_w_ != opaque_w_ || surface_h_ != opaque_h_) {
    // Every pixel is opaque, bars and all: the compositor paints nothing under the
    // window, and need not blend it.
    wl_region* opaque = wl_compositor_create_region(compositor_);
    wl_region_add(opaque, 0, 0, surface_w_, surface_h_);
    wl_surface_set_opaque_region(surface_, opaque);
    wl_region_destroy(opaque);
    opaque_w_ = surface_w_;
    opaque_h_ = surface_h_;
  }
  wl_surface_attach(surface_, buffer->buffer, 0, 0);
  wl_surface_damage_buffer(surface_, damage.x, damage.y, damage.w, damage.h);
  frame_callback_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frame_callback_, &kFrameListener, this);
  wl_surface_commit(surface_);
  if (!fullscreen_) placed_ = true;
  ShmBuffers::Held(buffer);
  attached_ = buffer;
  wl_display_flush(display_);
}

// Black until the first flip, rather than nothing: a Wayland window is mapped by its
// first buffer.
bool WaylandOutput::ShowBlack() {
  const int scale = BufferScale();
  const int buffer_w = surface_w_ * scale, buffer_h = surface_h_ * scale;
  if (buffer_w <= 0 || buffer_h <= 0) return true;
  std::string why_not;
  ShmBuffer* buffer = buffers_->Free(buffer_w, buffer_h, &why_not);
  if (!buffer) {
    if (why_not.empty()) return true;
    std::fprintf(stderr, "quib: the Wayland window's buffer: %s\n", why_not.c_str());
    lost_ = true;
    return false;
  }
  std::memset(buffer->pixels, 0, buffer->bytes);
  buffer->painted_x = -1;  // the next picture paints its bars again
  if (scale != attached_scale_) {
    wl_surface_set_buffer_scale(surface_, scale);
    attached_scale_ = scale;
  }
  Commit(buffer, PixelRect{0, 0, buffer_w, buffer_h});
  return true;
}

void WaylandOutput::PumpEvents(int timeout_ms) {
  if (lost_) {
    // No more host input; only a signal can still come.
    pollfd wake{host_.wake_fd, POLLIN, 0};
    if (timeout_ms != 0 && wake.fd >= 0) poll(&wake, 1, timeout_ms);
    return;
  }
  // A key, a close or a change of the window ends the wait: each sets woke_.
  woke_ = false;
  if (timeout_ms == 0) {
    Dispatch(0);
    return;
  }
  const int64_t deadline = timeout_ms < 0 ? -1 : MonotonicNanoseconds() + int64_t{timeout_ms} * 1000000;
  DispatchUntil(deadline, [&] { return woke_; });
}

void WaylandOutput::ScreenSize(int* width, int* height) {
  for (const OutputInfo& info : outputs_) {
    if (info.width <= 0) continue;
    *width = info.width;
    *height = info.height;
    return;
  }
  *width = mode_w_ > 0 ? mode_w_ : 640;
  *height = mode_h_ > 0 ? mode_h_ : 480;
}

void WaylandOutput::WindowVisible(bool visible) {
  if ((!surface_ && !dropped_by_hide_) || visible == visible_ || lost_) return;
  visible_ = visible;
  if (visible && dropped_by_hide_) {
    dropped_by_hide_ = false;
    MakeWindow();
    MapWindow(fullscreen_);
    DispatchUntil(MonotonicNanoseconds() + int64_t{kConfigureWaitMs} * 1000000, [&] { return configured_; });
    ShowBlack();
    return;
  }
  if (visible) {
    if (!configured_) {
      // Unmapped by a hide: the surface starts over with a commit without a buffer.
      wl_surface_commit(surface_);
      DispatchUntil(MonotonicNanoseconds() + int64_t{kConfigureWaitMs} * 1000000, [&] { return configured_; });
    }
    ShowBlack();
    return;
  }
  if (frame_) {
    // libdecor maps a frame once: a hidden one goes, and a show makes it anew.
    const bool fullscreen = fullscreen_;
    DropWindow();
    fullscreen_ = fullscreen;
    dropped_by_hide_ = true;
    wl_display_flush(display_);
    return;
  }
  wl_surface_attach(surface_, nullptr, 0, 0);
  wl_surface_commit(surface_);
  if (frame_callback_) wl_callback_destroy(frame_callback_);
  frame_callback_ = nullptr;
  attached_ = nullptr;
  configured_ = false;
  wl_display_flush(display_);
}

void WaylandOutput::ToggleFullscreen() {
  if (!toplevel_ && !frame_) return;
  if (fullscreen_ && frame_ && !placed_) {
    // Mapped full screen, the window has no place of its own: weston leaves it at the
    // screen's corner, libdecor's title bar above it off the screen, where it can't
    // be moved. Made again as a window, it is placed as any new one.
    DropWindow();
    MakeWindow();
    MapWindow(false);
    DispatchUntil(MonotonicNanoseconds() + int64_t{kConfigureWaitMs} * 1000000, [&] { return configured_; });
    return;
  }
  SetFullscreen(!fullscreen_);
  wl_display_flush(display_);
}

void WaylandOutput::ShowTitle() {
  if (!toplevel_ && !frame_) return;
  const std::string shown = title_words_.empty() ? title_ : title_ + " \xe2\x80\x94 " + title_words_;  // an em dash
  if (frame_) {
    decor_lib_->libdecor_frame_set_title(frame_, shown.c_str());
  } else {
    xdg_toplevel_set_title(toplevel_, shown.c_str());
  }
  if (display_ && !lost_) wl_display_flush(display_);
}

void WaylandOutput::SetTitleFeedback(const std::string& words) {
  title_words_ = words;
  if (!lost_) ShowTitle();
}

}  // namespace

std::unique_ptr<Output> MakeWaylandOutput(const OutputHost& host, std::string* why_not) {
  const char* socket = std::getenv("WAYLAND_DISPLAY");
  if (!socket || !*socket) {
    *why_not = "WAYLAND_DISPLAY is unset";
    return nullptr;
  }
  auto output = std::make_unique<WaylandOutput>(host);
  if (!output->Connect(why_not)) return nullptr;
  return output;
}

}  // namespace video

// The module's entry (video/window_module.h), the one name it shows the executable.
extern "C" __attribute__((visibility("default"))) video::Output* quib_open_wayland_output(const video::OutputHost* host,
                                                                                          std::string* why_not) {
  return video::MakeWaylandOutput(*host, why_not).release();
}
static_assert(std::is_same_v<decltype(&quib_open_wayland_output), video::ModuleEntry>);
// What the executable holds to its own before it calls the entry.
extern "C" __attribute__((visibility("default"))) const video::ModuleStamp quib_module_stamp = QUIB_MODULE_STAMP;
