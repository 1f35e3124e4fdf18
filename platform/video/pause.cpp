// Pause: the held flip and what still runs while it waits.
#include "video/pause.h"

#include <cinttypes>
#include <cstdio>

#include "video/flip.h"
#include "video/screenshot.h"
#include "video/title_feedback.h"

namespace video {
namespace {

// How long the held frame waits for input before it is drawn again; a change of
// scale or window shows within this.
constexpr int kHoldSliceMs = 50;

bool paused = false;

}  // namespace

void TogglePause() { paused = !paused; }
void EndPause() { paused = false; }
bool Paused() { return paused; }

HRESULT HoldWhilePaused(const Frame& frame) {
  if (!paused) return DD_OK;
  std::fprintf(stderr, "quib: paused at frame %" PRIu64 " (Pause resumes)\n", FrameCount());
  SetTitleState(TitleState::Paused, true);
  RefreshTitle();
  HRESULT result = DD_OK;
  while (paused) {
    if (ActiveHost().WakePending()) break;  // a signal: the demo is to end
    ActiveOutput().PumpEvents(kHoldSliceMs);
    TakeScreenshotIfAsked(FrameCount(), frame);
    RefreshTitle();
    if (!paused) break;
    result = ActiveOutput().Present(frame);
    if (FAILED(result)) break;
  }
  paused = false;
  SetTitleState(TitleState::Paused, false);
  RefreshTitle();
  std::fprintf(stderr, "quib: resumed at frame %" PRIu64 "\n", FrameCount());
  return result;
}

}  // namespace video
