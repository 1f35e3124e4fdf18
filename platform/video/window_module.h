// An output that lives in a module of its own (quib-NAME.so, built from
// platform/video/NAME/), loaded only when that output is first opened: the SDL2
// window is one, so a headless run maps neither SDL2 nor the forty-odd libraries it
// brings.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "video/output.h"

namespace video {

// The module's one entry point, quib_open_NAME_output, and its type: the output, or
// null with the reason in *why_not.
using ModuleEntry = Output* (*)(const OutputHost* host, std::string* why_not);
std::string ModuleFile(std::string_view output);       // "quib-window.so"
std::string ModuleEntryName(std::string_view output);  // "quib_open_window_output"

// Loads the output's module (once); false, with the reason, when it can't be loaded (a
// build or installation without it), which no display would mend.
bool LoadOutputModule(std::string_view output, std::string* why_not);
// Loads the module (once) and opens the output through it; null, with the reason,
// when the module can't be loaded or the output can't be opened.
std::unique_ptr<Output> OpenModuleOutput(std::string_view output, const OutputHost& host, std::string* why_not);

}  // namespace video
