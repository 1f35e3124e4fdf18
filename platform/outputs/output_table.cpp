// The outputs' rows, in the order a run that asks for none tries them, and the table
// tests put in their place.
#include "outputs/output_table.h"

namespace video {
namespace {

constexpr OutputEntry kOutputs[] = {
#if defined(__EMSCRIPTEN__)
    // In a page there is one output: the page.
    {"web", "the page", nullptr, false, true},
#else
    // Wayland's own window first where a compositor is named: SDL 2.26 draws there
    // only through GL, llvmpipe on a machine without a GPU.
    {"wayland", "a Wayland window", nullptr, true, true, "WAYLAND_DISPLAY"},
    {"window", "a window", nullptr, true, true},
    // Never taken by itself: a run nobody can see must be asked for.
    {"headless", "nothing shown", nullptr, false, false},
#endif
};

std::span<const OutputEntry>& Table() {
  static std::span<const OutputEntry> table = kOutputs;
  return table;
}

}  // namespace

std::span<const OutputEntry> Outputs() { return Table(); }

const OutputEntry* FindOutput(std::string_view name) {
  for (const OutputEntry& entry : Table()) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

void SetOutputsForTesting(std::span<const OutputEntry> outputs) {
  Table() = outputs.empty() ? std::span<const OutputEntry>(kOutputs) : outputs;
}

}  // namespace video
