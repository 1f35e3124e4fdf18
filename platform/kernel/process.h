// The process: its command line and its module handle.
#pragma once

#include "windows.h"

namespace kernel {

// Kept by the start-up for GetCommandLineA.
void RecordCommandLine(int argc, char** argv);
// The executable's module handle, GetModuleHandleA(NULL).
HMODULE ExecutableModule();

}  // namespace kernel
