// What every flip goes through around the output: the frame count, capture of the
// selected frames, the Escape press of QUIB_ESCAPE_AFTER, and after the present the
// screenshot key's picture and Pause's hold.
#pragma once

#include <cstdint>

#include "video/output.h"

namespace video {

// Shows the flipped frame on the active output. DD_OK or the output's error.
HRESULT ShowFrame(const Frame& frame);
// The frame on screen now, the last one shown (number FrameCount()); null before the
// first, and once the surfaces that hold its pixels are gone (ForgetShownFrame).
const Frame* ShownFrame();
void ForgetShownFrame();
// Flips shown since the process started (or since ResetFrameCount).
uint64_t FrameCount();
void ResetFrameCount();

}  // namespace video
