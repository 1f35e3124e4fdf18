// The browser page: the demo's exclusive 640x480x8 mode shown in the page's canvas,
// centred on black, as large as the page allows in whole multiples (or the sharp fit),
// in the page's device pixels so a HiDPI screen stays sharp. Flips wait for the
// page's animation frames (video/frame_gate.h); keys become the window manager's
// messages; a message box is a modal dialog on the page.
#pragma once

#include <memory>

#include "video/output.h"

namespace video {

std::unique_ptr<Output> MakeWebOutput(const OutputHost& host);

}  // namespace video
