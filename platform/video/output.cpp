#include "video/output.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>

#include "settings/settings.h"
#if defined(__EMSCRIPTEN__)
#include "video/web/web_output.h"
#else
#include "video/headless_output.h"
#include "video/sdl/window_output.h"
#endif

namespace video {
namespace {

std::unique_ptr<Output>& Active() {
  static std::unique_ptr<Output> active;
  return active;
}

OutputHost& Host() {
  static OutputHost host;
  return host;
}

[[maybe_unused]] bool DisplayReachable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

bool OutputHost::WakePending() const {
  if (wake_fd < 0) return false;
  pollfd wake{wake_fd, POLLIN, 0};
  return poll(&wake, 1, 0) > 0;
}

bool OpenActiveOutput(const OutputHost& host, std::string* error) {
  Host() = host;
#if defined(__EMSCRIPTEN__)
  // In a page there is one output: the page.
  (void)error;
  Active() = MakeWebOutput(Host());
  std::fprintf(stderr, "quib: video output %s\n", Active()->Name());
  return true;
#else
  const settings::Settings& s = settings::Current();
  std::string why_not;
  const char* reason = nullptr;
  switch (s.video) {
    case settings::VideoKind::Headless:
      Active() = MakeHeadlessOutput(Host());
      reason = "QUIB_VIDEO=headless";
      break;
    case settings::VideoKind::Window:
      Active() = MakeWindowOutput(Host(), &why_not);
      if (!Active()) {
        *error = "quib: QUIB_VIDEO=window, but no window can be opened: " + why_not;
        return false;
      }
      reason = "QUIB_VIDEO=window";
      break;
    case settings::VideoKind::Auto:
      if (DisplayReachable()) Active() = MakeWindowOutput(Host(), &why_not);
      if (Active()) {
        reason = "a display was found";
      } else {
        Active() = MakeHeadlessOutput(Host());
        reason = DisplayReachable() ? "the display can't be used" : "no display was found";
      }
      break;
  }
  std::fprintf(stderr, "quib: video output %s (%s%s%s)\n", Active()->Name(), reason, why_not.empty() ? "" : ": ",
               why_not.c_str());
  return true;
#endif
}

const OutputHost& ActiveHost() { return Host(); }

Output& ActiveOutput() {
#if defined(__EMSCRIPTEN__)
  if (!Active()) Active() = MakeWebOutput(Host());
#else
  if (!Active()) Active() = MakeHeadlessOutput(Host());
#endif
  return *Active();
}

void ShutdownOutput() {
  if (Active()) Active()->RestoreMode();
  Active().reset();
}

void SetOutputForTesting(std::unique_ptr<Output> output) { Active() = std::move(output); }

}  // namespace video
