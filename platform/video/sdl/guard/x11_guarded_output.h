// The window output with every call made under X11Guarded (x11_connection.h). Once
// the X connection is lost the window output is never called again, not even to be
// destroyed: a mode can't be set, every flip fails with DDERR_SURFACELOST (the demo
// ends by its flip message), waits wait for a signal only, and a box is not shown
// (the standard-error line is all there can be).
#pragma once

#include <memory>

#include "video/output.h"

namespace video {

std::unique_ptr<Output> GuardAgainstX11Loss(std::unique_ptr<Output> output, const OutputHost& host);

}  // namespace video
