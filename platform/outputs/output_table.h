// The outputs a flip can go to, one row each, as SDL lists its video drivers: the
// name --video takes, what a refusal calls it, and when it is tried. The settings take
// the video setting's values from it and OpenActiveOutput (video/output.cpp) walks it,
// opening a built-in row with its maker there and any other from its module. It sits
// below both, so that the settings know the names without knowing the outputs.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace video {

class Output;
struct OutputHost;

struct OutputEntry {
  const char* name;  // --video=NAME, QUIB_VIDEO=NAME; the output's Name()
  const char* what;  // "a window": what a refusal says was asked for
  // Opens the output: the output, or null with the reason in *why_not. Null in the
  // built-in rows: a built-in output is made by its maker in video/output.cpp, any
  // other by quib-NAME.so through its entry quib_open_NAME_output
  // (video/window_module.h). A test's row may bring its own.
  std::unique_ptr<Output> (*open)(const OutputHost& host, std::string* why_not);
  bool needs_display;  // tried only when DISPLAY or WAYLAND_DISPLAY names one
  bool automatic;      // tried, in the table's order, when none is asked for
  // The one variable that must name the display ("WAYLAND_DISPLAY"); null: either.
  const char* display_variable = nullptr;
};

// The rows, in the order a run that asks for none tries them.
std::span<const OutputEntry> Outputs();
// The row of that name; null when there is none.
const OutputEntry* FindOutput(std::string_view name);
// Tests put a table of their own in place; an empty one goes back to the built-in.
void SetOutputsForTesting(std::span<const OutputEntry> outputs);

}  // namespace video
