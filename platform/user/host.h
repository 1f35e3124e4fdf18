// What the window manager offers the rest of the layer: the outputs turn host input
// into messages for the process window, and the start-up arms the signal handling.
#pragma once

#include <string>

#include "video/output.h"
#include "windows.h"

namespace user {

// The window the process created (the demo makes exactly one); null before that.
HWND ProcessWindow();

// Posts a message from the host (a key, the mouse, a close request) to the process
// window, as the real window manager would. Dropped when there is no window.
void PostHostMessage(UINT message, WPARAM wParam, LPARAM lParam);

// The process window's icon as the host's window manager shows it: the icon group
// its class names (WNDCLASSA::hIcon), else the executable's first, as the shell
// shows a program by that one; its largest image that decodes. False for none.
bool ProcessWindowIcon(video::Icon* icon);
// The same, saying in one line why each image tried was refused when none was taken.
bool ProcessWindowIcon(video::Icon* icon, std::string* refused);

// SIGINT, SIGTERM, SIGHUP and SIGQUIT post WM_CLOSE to the process window, so Ctrl+C
// or a closed terminal ends the demo through the same path as Escape; one that the
// queue has not taken within a second, or a second signal, ends the process at once. SIGPIPE and
// SIGXFSZ are ignored: writes to a closed pipe or past a file-size limit fail instead.
// Installed before any library starts, so that none of them picks these up first.
void InstallSignalHandlers();
// A descriptor that becomes readable when a signal arrived; outputs wait on it.
int SignalWakeFd();

// Frees every window and class (the process is ending, or a test starts afresh).
void ResetWindowManager();

}  // namespace user
