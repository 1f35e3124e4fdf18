// What the window manager offers the rest of the layer: the outputs turn host input
// into messages for the process window, and the start-up arms the signal handling.
#pragma once

#include "windows.h"

namespace user {

// The window the process created (the demo makes exactly one); null before that.
HWND ProcessWindow();

// Posts a message from the host (a key, the mouse, a close request) to the process
// window, as the real window manager would. Dropped when there is no window.
void PostHostMessage(UINT message, WPARAM wParam, LPARAM lParam);

// SIGINT and SIGTERM post WM_CLOSE to the process window, so Ctrl+C ends the demo
// through the same path as Escape. SIGXFSZ is ignored: writes past a file-size limit
// fail instead.
void InstallSignalHandlers();
// A descriptor that becomes readable when a signal arrived; outputs wait on it.
int SignalWakeFd();

// Frees every window and class (the process is ending, or a test starts afresh).
void ResetWindowManager();

}  // namespace user
