// The native Wayland output, built as quib-wayland.so: an xdg-shell window drawn
// into wl_shm buffers, where SDL 2.26 would draw only through a GL renderer.
#pragma once

#include <memory>
#include <string>

#include "video/output.h"

namespace video {

// Connects to the compositor WAYLAND_DISPLAY names; null, with the reason, when
// none is named, it can't be reached, or it offers no wl_shm or xdg_wm_base.
std::unique_ptr<Output> MakeWaylandOutput(const OutputHost& host, std::string* why_not);

}  // namespace video

// The module's entry point (video/window_module.h): MakeWaylandOutput, released.
extern "C" video::Output* quib_open_wayland_output(const video::OutputHost* host, std::string* why_not);
