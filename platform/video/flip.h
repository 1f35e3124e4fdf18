// What every flip goes through before it reaches the output: the frame count,
// capture of the selected frames, and the Escape press of QUIB_ESCAPE_AFTER.
#pragma once

#include <cstdint>

#include "video/output.h"

namespace video {

// Shows the flipped frame on the active output. DD_OK or the output's error.
HRESULT ShowFrame(const Frame& frame);
// Flips shown since the process started (or since ResetFrameCount).
uint64_t FrameCount();
void ResetFrameCount();

}  // namespace video
