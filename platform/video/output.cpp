#include "video/output.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>

#include <string_view>

#include "settings/settings.h"
#include "video/flip.h"
#if defined(__EMSCRIPTEN__)
#include "video/web/web_output.h"
#else
#include "video/headless_output.h"
#include "video/window_module.h"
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

// Set when this process runs headless with no frame limit, so that nothing shows it
// runs: it says how to stop it, and at the end how many frames it showed. A run with
// a limit says neither; scripts read its standard error.
bool announced_headless = false;

[[maybe_unused]] const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

[[maybe_unused]] bool DisplayNamed() { return Variable("DISPLAY") || Variable("WAYLAND_DISPLAY"); }

// The display a window was tried on, for the message that says it can't be had.
[[maybe_unused]] std::string DisplayTried() {
  std::string tried;
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    if (!Variable(name)) continue;
    tried += (tried.empty() ? "" : " or ") + std::string(name) + "=" + Variable(name);
  }
  return tried.empty() ? "no DISPLAY or WAYLAND_DISPLAY is set" : tried;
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
  std::string reason;
  switch (s.video) {
    case settings::VideoKind::Headless:
      Active() = MakeHeadlessOutput(Host());
      reason = s.video_from;
      break;
    case settings::VideoKind::Window:
      // Asked for: without a display that is a refusal, not a quiet headless run.
      if (DisplayNamed() && !LoadWindowModule(&why_not)) {
        *error = "quib: " + s.video_from + " asks for a window, but " + why_not;
        return false;
      }
      if (DisplayNamed()) Active() = OpenWindowOutput(Host(), &why_not);
      if (!Active()) {
        *error = "quib: " + s.video_from + " asks for a window, but there is no display at " + DisplayTried() +
                 (why_not.empty() ? "" : " (" + why_not + ")");
        return false;
      }
      reason = s.video_from;
      break;
    case settings::VideoKind::Auto:
      if (DisplayNamed()) Active() = OpenWindowOutput(Host(), &why_not);
      if (Active()) {
        reason = "a display was found";
      } else {
        Active() = MakeHeadlessOutput(Host());
        std::string module_missing;
        if (DisplayNamed() && !LoadWindowModule(&module_missing)) {
          reason = "no window";  // why_not says the module can't be loaded
        } else {
          reason = DisplayNamed() ? "no display at " + DisplayTried() : "no display was found";
        }
      }
      break;
  }
  std::fprintf(stderr, "quib: video output %s (%s%s%s)\n", Active()->Name(), reason.c_str(),
               why_not.empty() ? "" : ": ", why_not.c_str());
  announced_headless = s.escape_after == 0 && std::string_view(Active()->Name()) == "headless";
  if (announced_headless) {
    std::fprintf(stderr, "quib: showing nothing and running until stopped: Ctrl+C ends it\n");
  }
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
  if (announced_headless) {
    std::fprintf(stderr, "quib: headless run ended after %llu frames\n", static_cast<unsigned long long>(FrameCount()));
    announced_headless = false;
  }
  if (Active()) Active()->RestoreMode();
  Active().reset();
}

void SetOutputForTesting(std::unique_ptr<Output> output) { Active() = std::move(output); }

}  // namespace video
