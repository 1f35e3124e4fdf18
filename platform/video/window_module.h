// An output that lives in a module of its own (quib-NAME.so, built from
// platform/video/NAME/), loaded only when that output is first opened: the SDL2
// window is one, so a headless run maps neither SDL2 nor the forty-odd libraries it
// brings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared_headers_id.h"  // QUIB_SHARED_HEADERS_ID, made by the build
#include "video/output.h"

namespace video {

// The module's one entry point, quib_open_NAME_output, and its type: the output, or
// null with the reason in *why_not.
using ModuleEntry = Output* (*)(const OutputHost* host, std::string* why_not);
std::string ModuleFile(std::string_view output);       // "quib-window.so"
std::string ModuleEntryName(std::string_view output);  // "quib_open_window_output"

// What a module carries beside its entry, quib_module_stamp, and the executable
// holds to its own before anything of the module is called: a module of another
// build's interfaces would crash in the first call that crosses between them, or
// worse, run on with a Settings, a Pacer or a KeyRouter laid out otherwise.
//
// What crosses is whatever the layer's headers declare: the module is compiled
// against them and calls the executable's code on their types, so `shared` is an
// id of those headers' text (cmake/shared_headers_id.cmake), not a list of sizes
// kept by hand: a field added, moved or retyped in any of them, or an inline
// function or constant changed, gives another id, with nothing to remember.
struct ModuleStamp {
  uint32_t abi;         // kModuleAbi when it was built
  uint32_t host_size;   // sizeof(OutputHost)
  uint32_t frame_size;  // sizeof(Frame)
  char version[24];     // the project's version
  char shared[20];      // QUIB_SHARED_HEADERS_ID: the shared headers it was built from
};
// Raised with every change to the stamp itself or to what a module calls of the
// executable by name; a change to the shared headers is in the id.
inline constexpr uint32_t kModuleAbi = 2;
// This build's stamp, which each module defines as quib_module_stamp.
#define QUIB_MODULE_STAMP \
  { video::kModuleAbi, sizeof(video::OutputHost), sizeof(video::Frame), QUIB_MODULE_VERSION, QUIB_SHARED_HEADERS_ID }
inline constexpr const char kModuleStampName[] = "quib_module_stamp";
// Why a module with this stamp, its symbol `bytes` long, is not this build's, or
// empty when it is. Only the ABI is read of a stamp of another size.
std::string StampDiffers(const ModuleStamp& stamp, size_t bytes = sizeof(ModuleStamp));

// The folders a module is looked for in, in turn: the executable's own, then where
// installation puts modules from there (QUIB_WINDOW_MODULE_FROM_BIN). Empty, with
// why in *why_not, when the executable's own path can't be known: then no module is
// loaded at all, never one found by a bare name or from the current folder.
std::vector<std::string> ModuleFolders(std::string* why_not);

// Loads the output's module (once); false, with the reason, when it can't be loaded (a
// build or installation without it), which no display would mend, or is there but
// not this build's (another ABI or version, no stamp or no entry), which names the
// file and what differs.
bool LoadOutputModule(std::string_view output, std::string* why_not);
// Why the first module found that was not this build's was refused, or empty: a
// broken installation, which refuses the run even where no output was asked for.
std::string ForeignModule();
// Loads the module (once) and opens the output through it; null, with the reason,
// when the module can't be loaded or the output can't be opened.
std::unique_ptr<Output> OpenModuleOutput(std::string_view output, const OutputHost& host, std::string* why_not);

}  // namespace video
