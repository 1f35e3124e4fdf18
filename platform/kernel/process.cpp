// The module, start-up information and command line of the process.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/process.h"
#include "windows.h"

namespace kernel {
namespace {

struct Module {
  int unused;
} executable_module;

std::string command_line;

}  // namespace

void RecordCommandLine(int argc, char** argv) {
  command_line.clear();
  for (int i = 0; i < argc; ++i) {
    if (i) command_line += ' ';
    command_line += argv[i];
  }
}

HMODULE ExecutableModule() { return reinterpret_cast<HMODULE>(&executable_module); }

}  // namespace kernel

HMODULE WINAPI GetModuleHandleA(LPCSTR name) { return name ? nullptr : kernel::ExecutableModule(); }

// A process started from a shell carries no show command: the flags stay clear and
// the program uses its default.
void WINAPI GetStartupInfoA(LPSTARTUPINFOA info) {
  if (!info) return;
  std::memset(info, 0, sizeof *info);
  info->cb = sizeof *info;
}

LPSTR WINAPI GetCommandLineA(void) { return kernel::command_line.data(); }

void WINAPI Sleep(DWORD milliseconds) { usleep(static_cast<useconds_t>(milliseconds) * 1000); }

DWORD WINAPI GetLastError(void) { return 0; }

// Writes the text unchanged to standard error, where a debugger's output would go.
void WINAPI OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}
