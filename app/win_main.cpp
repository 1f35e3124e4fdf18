// The process entry of the demo and its loop: drain the window messages, and
// whenever none is waiting render a frame and flip, waiting for the display.
#include <cstdio>

#include <ddraw.h>
#include <windows.h>

#include "app/shell.h"
#include "display/init_display.h"
#include "display/surfaces.h"
#include "effects/frame.h"

namespace {

// Exit status of a failed set-up or a failed flip: a failure must not read as success
// to whatever started the demo.
constexpr int kFailureExitCode = 1;

// The destroy handling shows ErrorText, releases the display and posts the quit
// message; the window itself stays until the process ends.
void ReportPendingError() {
  ErrorPending = 1;
  SendMessageA(GetActiveWindow(), WM_DESTROY, 0, 0);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
  MSG msg;

  ErrorPending = 0;
  if (!InitDisplay(instance, show_command)) {
    ReportPendingError();
    return kFailureExitCode;
  }

  while (true) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // One message per pass: everything queued is handled before the next frame.
      if (!GetMessageA(&msg, nullptr, 0, 0)) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else {
      RenderFrame();
      if (PrimarySurface->Flip(nullptr, DDFLIP_WAIT) < 0) break;
    }
  }

  std::sprintf(ErrorText, "Unable to flip video buffers");
  ReportPendingError();
  return kFailureExitCode;
}
