// The SDL2 window: the demo's exclusive 640x480x8 mode shown in a borderless
// full-screen window on the desktop (the monitor's mode is never changed), or with
// QUIB_WINDOWED=1 in a resizable window; Alt+Enter switches between the two.
#pragma once

#include <memory>
#include <string>

#include "video/output.h"

namespace video {

// The SDL2 window; null, with the reason in *why_not, when no window can be opened.
std::unique_ptr<Output> MakeWindowOutput(const OutputHost& host, std::string* why_not);

}  // namespace video

// The module's entry point (video/window_module.h): MakeWindowOutput, released.
extern "C" video::Output* quib_open_window_output(const video::OutputHost* host, std::string* why_not);
