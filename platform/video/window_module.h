// The SDL2 window lives in a module of its own (quib-window.so, built from
// platform/video/sdl/), loaded only when a window is first opened: a headless run
// maps neither SDL2 nor the forty-odd libraries it brings.
#pragma once

#include <memory>
#include <string>

#include "video/output.h"

namespace video {

// The name of the module's one entry point, and its type: the window output, or null
// with the reason in *why_not.
inline constexpr const char kWindowModuleEntry[] = "quib_open_window_output";
using WindowModuleEntry = Output* (*)(const OutputHost* host, std::string* why_not);

// Loads the module (once); false, with the reason, when it can't be loaded (a build
// or installation without it), which no display would mend.
bool LoadWindowModule(std::string* why_not);
// Loads the module (once) and opens the window through it; null, with the reason,
// when the module can't be loaded or no window can be opened.
std::unique_ptr<Output> OpenWindowOutput(const OutputHost& host, std::string* why_not);

}  // namespace video
