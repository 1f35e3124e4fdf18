#pragma once

#include <cstdint>
#include <string>

#include "video/output.h"

namespace video {

// Writes the frame as DIR/NNNNNN.png (flip number, six digits or more). The first
// failure (a full disk, say) stops capture for the rest of the run with one message
// on standard error; the demo goes on.
void CaptureFrame(const std::string& dir, uint64_t frame_number, const Frame& frame);
// Whether capture has given up after a failure.
bool CaptureStopped();

}  // namespace video
