// ShowFrame: the count, capture, QUIB_ESCAPE_AFTER and the present of every flip.
#include "video/flip.h"

#include <optional>

#include "settings/settings.h"
#include "video/files/capture.h"
#include "video/files/screenshot.h"
#include "video/pause.h"
#include "video/record/recording.h"
#include "video/title_feedback.h"

namespace video {
namespace {

uint64_t frame_count = 0;
std::optional<Frame> shown;

// Escape pressed and let go, as a user would, with the key's scan code in lParam.
void PressEscape() {
  constexpr LPARAM kScanCode = 0x01 << 16;
  ActiveHost().Post(WM_KEYDOWN, VK_ESCAPE, 1 | kScanCode);
  ActiveHost().Post(WM_KEYUP, VK_ESCAPE, 1 | kScanCode | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

}  // namespace

HRESULT ShowFrame(const Frame& frame) {
  ++frame_count;
  const settings::Settings& s = settings::Current();
  if (!s.capture_dir.empty() && settings::FrameSelected(s, frame_count)) CaptureFrame(frame_count, frame);
  HRESULT result = ActiveOutput().Present(frame);
  if (SUCCEEDED(result)) {
    // The frame is on screen now: what a screenshot must hold, and what Pause holds.
    shown = frame;
    TakeScreenshotIfAsked(frame_count, frame);
    RecordFrame(frame_count, frame);
    RefreshTitle();
    result = HoldWhilePaused(frame);
  }
  if (s.escape_after != 0 && frame_count == s.escape_after) PressEscape();
  return result;
}

const Frame* ShownFrame() { return shown ? &*shown : nullptr; }
void ForgetShownFrame() { shown.reset(); }

uint64_t FrameCount() { return frame_count; }
void ResetFrameCount() { frame_count = 0; }

}  // namespace video
