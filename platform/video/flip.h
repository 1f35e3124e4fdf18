// What every flip goes through around the output: the frame count, capture of the
// selected frames, the Escape press of QUIB_ESCAPE_AFTER, and after the present the
// screenshot key's picture and Pause's hold.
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
