// Pause: the held flip and what still runs while it waits.
#include "video/pause.h"

#include <cinttypes>
#include <cstdio>

#include "settings/settings.h"
#include "video/files/screenshot.h"
#include "video/flip.h"
#include "video/title_feedback.h"

namespace video {
namespace {

// The longest the hold waits for input at a time. An output tells of a key or a
// window event at once; this bounds how late one that can't (a page resized) is
// looked at again. Waking four times a second costs nothing; presenting the held
// frame twenty times a second cost 16 % of a core on the GPU path.
constexpr int kHoldSliceMs = 250;

bool paused = false;

}  // namespace

void TogglePause() { paused = !paused; }
void EndPause() { paused = false; }
bool Paused() { return paused; }

HRESULT HoldWhilePaused(const Frame& frame) {
  if (!paused) return DD_OK;
  const bool quiet = settings::Current().quiet;
  if (!quiet) std::fprintf(stderr, "quib: paused at frame %" PRIu64 " (Pause resumes)\n", FrameCount());
  SetTitleState(TitleState::Paused, true);
  int title_ms = RefreshTitle();  // until the title's note runs out
  HRESULT result = DD_OK;
  while (paused) {
    if (ActiveHost().WakePending()) break;  // a signal: the demo is to end
    ActiveOutput().PumpEvents(title_ms >= 0 && title_ms < kHoldSliceMs ? title_ms + 1 : kHoldSliceMs);
    TakeScreenshotIfAsked(FrameCount(), frame);
    title_ms = RefreshTitle();
    if (!paused) break;
    // The held frame is on screen already: drawn again only when the window asks.
    if (!ActiveOutput().NeedsRedraw()) continue;
    result = ActiveOutput().Present(frame);
    if (FAILED(result)) break;
  }
  paused = false;
  SetTitleState(TitleState::Paused, false);
  RefreshTitle();
  if (!quiet) std::fprintf(stderr, "quib: resumed at frame %" PRIu64 "\n", FrameCount());
  return result;
}

}  // namespace video
