// Pause: the flip of the frame on screen waits until Pause is pressed again, so the
// demo, whose every animation moves one step a flip, holds where it was. While it
// waits, the output goes on reading input and redraws the held frame when it must
// (the scale key, Alt+Enter, a window uncovered or resized), never otherwise, and a
// screenshot takes the held frame.
#pragma once

#include "video/output.h"

namespace video {

// The Pause key: the next flip holds (or the held one goes on).
void TogglePause();
// A close request or Escape while paused: the demo must be free to act on it.
void EndPause();
bool Paused();

// Called by the flip path with the frame just presented. While paused, pumps the
// output's input and presents the frame again when the output needs it redrawn
// (Output::NeedsRedraw), until Pause comes again, EndPause, or a signal asks the
// process to stop; says on standard error when it holds and when it lets go, with
// the frame's number. DD_OK, or the output's error, which ends the pause.
HRESULT HoldWhilePaused(const Frame& frame);

}  // namespace video
