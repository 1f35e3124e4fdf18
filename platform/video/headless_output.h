// The output that shows nothing, for tests and capture.
#pragma once

#include <memory>

#include "video/output.h"

namespace video {

// Shows nothing: frames are only counted and captured. Unpaced unless QUIB_REFRESH
// asks for a rate, then flips wait for its ticks like a display's.
std::unique_ptr<Output> MakeHeadlessOutput(const OutputHost& host);

}  // namespace video
