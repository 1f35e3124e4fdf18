// The DirectDraw cases on the platform's own DirectDraw: built by the Windows build
// (cmake/windows_build.cmake) against mingw-w64's headers and ddraw.dll's import
// library, and run under Wine by tests/scripts/wine_ddraw_test.sh. Each case gets a
// fresh DirectDraw object and the one window, and adds a line to the report file:
//   ok NAME                  as the case expects
//   wine NAME: WHY (WHAT)    differs, as the table marks it: Wine's
//   quib NAME: WHY (WHAT)    differs, as the table marks it: quib's by design
//   FAIL NAME: WHAT          differs unmarked, or a mark that no longer differs
// A case that crashes ends the program after its line; the script starts it again at
// the next case.
//   quib-ddraw-cases.exe REPORT [FIRST]   FIRST: the number of cases to pass over
//   quib-ddraw-cases.exe REPORT NAME      that case alone
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ddraw_cases/case.h"

namespace {

class WindowsProbe final : public ddcases::Probe {
 public:
  void Fail(int line, const std::string& what) override {
    if (!said.empty()) said += "; ";
    said += "line " + std::to_string(line) + ": " + what;
  }
  std::string said;
};

FILE* report = nullptr;
const ddcases::Case* running = nullptr;
WindowsProbe* probe_running = nullptr;

// The line of a case once it ran, or crashed.
void Report(const ddcases::Case& c, const std::string& said) {
  const char* mark = c.wine ? c.wine : c.quib;
  if (!mark && said.empty()) std::fprintf(report, "ok %s\n", c.name.c_str());
  else if (mark && !said.empty())
    std::fprintf(report, "%s %s: %s (%s)\n", c.wine ? "wine" : "quib", c.name.c_str(), mark, said.c_str());
  else if (mark) std::fprintf(report, "FAIL %s: marked (%s) but agrees now\n", c.name.c_str(), mark);
  else std::fprintf(report, "FAIL %s: %s\n", c.name.c_str(), said.c_str());
  std::fflush(report);
}

// A crash inside a case is that case's difference; the program ends without Wine's
// debugger, which would wait for someone to close its window.
LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
  if (running) {
    char code[64];
    std::snprintf(code, sizeof code, "crashed with exception 0x%08lx",
                  static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode));
    std::string said = probe_running ? probe_running->said : std::string();
    Report(*running, said.empty() ? code : said + "; " + code);
  }
  ExitProcess(3);
}

HWND MakeWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "Surface";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "Surface", "quib DirectDraw cases", WS_POPUP, 0, 0, 640, 480, nullptr,
                                nullptr, wc.hInstance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  return window;
}

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report = std::fopen(argv[1], "ab");  // lines end in \n alone, for the script
  if (!report) return 2;
  const char* only = argc > 2 && !std::isdigit(static_cast<unsigned char>(argv[2][0])) ? argv[2] : nullptr;
  const size_t first = argc > 2 && !only ? std::strtoul(argv[2], nullptr, 10) : 0;
  SetUnhandledExceptionFilter(OnCrash);
  HWND window = MakeWindow();
  const std::vector<ddcases::Case>& cases = ddcases::AllCases();
  for (size_t i = first; i < cases.size(); ++i) {
    const ddcases::Case& c = cases[i];
    if (only && c.name != only) continue;
    PumpMessages();
    WindowsProbe probe;
    probe.window = window;
    running = &c;
    probe_running = &probe;
    const HRESULT created = DirectDrawCreate(nullptr, &probe.dd, nullptr);
    if (created != DD_OK || !probe.dd) {
      probe.Fail(__LINE__, "DirectDrawCreate gives " + ddcases::CodeName(created));
    } else {
      ddcases::RunCase(probe, c);
      probe.dd->Release();
    }
    Report(c, probe.said);
  }
  running = nullptr;
  std::fprintf(report, "end\n");
  std::fclose(report);
  DestroyWindow(window);
  return 0;
}
