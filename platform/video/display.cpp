/*
 * Keeps the process's one video output and passes shown frames to it. OpenActiveOutput picks a
 * window or headless output from the settings and reports the choice on standard error. ShowFrame
 * then counts a frame, captures it if selected and presents it. ShutdownOutput restores the mode
 * before dropping the output; a later ActiveOutput call would make a headless one.
 */
#include "video/display.h"

#include <cstdio>
#include <cstdlib>

#include "settings/settings.h"
#include "user/host.h"
#include "video/capture.h"
#include "video/headless_output.h"
#include "video/window_output.h"

namespace video {
namespace {

std::unique_ptr<Output>& Active() {
  static std::unique_ptr<Output> active;
  return active;
}

uint64_t frame_count = 0;

bool DisplayReachable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as no display.
  return (x11 && *x11) || (wayland && *wayland);
}

// Escape pressed and let go, as a user would, with the key's scan code in lParam.
void PressEscape() {
  constexpr LPARAM kScanCode = 0x01 << 16;
  user::PostHostMessage(WM_KEYDOWN, VK_ESCAPE, 1 | kScanCode);
  // Bit 30 says the key was down before, bit 31 that it is being released; the low 1 is the repeat
  // count.
  user::PostHostMessage(WM_KEYUP, VK_ESCAPE, 1 | kScanCode | (LPARAM{1} << 30) | (LPARAM{1} << 31));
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
        // why_not keeps the cause of a failed window attempt, so the line printed below can add it
        // after the reason.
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

HRESULT ShowFrame(const Frame& frame) {
  // Counted first, so after a reset the next frame is number 1.
  ++frame_count;
  const settings::Settings& s = settings::Current();
  if (!s.capture_dir.empty() && settings::FrameSelected(s, frame_count)) CaptureFrame(s.capture_dir, frame_count, frame);
  const HRESULT result = ActiveOutput().Present(frame);
  // With escape_after at 3, the third call presents its frame, then posts the key pair; 0 posts
  // nothing.
  if (s.escape_after != 0 && frame_count == s.escape_after) PressEscape();
  return result;
}

uint64_t FrameCount() { return frame_count; }
void ResetFrameCount() { frame_count = 0; }

}  // namespace video
