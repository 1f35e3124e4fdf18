// WindowProc: Escape closes the window; on destroy the error box, the release, the quit.
#include <windows.h>

#include "app/shell.h"

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      // The box is modal and comes first: the display is released once it's dismissed.
      if (ErrorPending == 1) MessageBoxA(window, ErrorText, "Error Handler", MB_OK);
      ReleaseDisplay();
      PostQuitMessage(0);
      break;
    case WM_SETCURSOR:
      SetCursor(nullptr);  // the window covers the screen: no pointer anywhere
      return 1;
    case WM_KEYDOWN:
      // WM_CLOSE destroys the window, so WM_DESTROY has run when this returns.
      if (wParam == VK_ESCAPE) SendMessageA(window, WM_CLOSE, 0, 0);
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
