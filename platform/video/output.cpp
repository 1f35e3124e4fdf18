#include "video/output.h"

#include <cstdio>
#include <cstdlib>

#include "settings/settings.h"
#include "video/headless_output.h"
#include "video/sdl/window_output.h"

namespace video {
namespace {

std::unique_ptr<Output>& Active() {
  static std::unique_ptr<Output> active;
  return active;
}

bool DisplayReachable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

bool OpenActiveOutput(std::string* error) {
  const settings::Settings& s = settings::Current();
  std::string why_not;
  const char* reason = nullptr;
  switch (s.video) {
    case settings::VideoKind::Headless:
      Active() = MakeHeadlessOutput();
      reason = "QUIB_VIDEO=headless";
      break;
    case settings::VideoKind::Window:
      Active() = MakeWindowOutput(&why_not);
      if (!Active()) {
        *error = "quib: QUIB_VIDEO=window, but no window can be opened: " + why_not;
        return false;
      }
      reason = "QUIB_VIDEO=window";
      break;
    case settings::VideoKind::Auto:
      if (DisplayReachable()) Active() = MakeWindowOutput(&why_not);
      if (Active()) {
        reason = "a display was found";
      } else {
        Active() = MakeHeadlessOutput();
        reason = DisplayReachable() ? "the display can't be used" : "no display was found";
      }
      break;
  }
  std::fprintf(stderr, "quib: video output %s (%s%s%s)\n", Active()->Name(), reason, why_not.empty() ? "" : ": ",
               why_not.c_str());
  return true;
}

Output& ActiveOutput() {
  if (!Active()) Active() = MakeHeadlessOutput();
  return *Active();
}

void ShutdownOutput() {
  if (Active()) Active()->RestoreMode();
  Active().reset();
}

void SetOutputForTesting(std::unique_ptr<Output> output) { Active() = std::move(output); }

}  // namespace video
