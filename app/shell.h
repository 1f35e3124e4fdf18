// The application shell: the one pending error, the window procedure and the
// release of the display.
#pragma once

#include <windows.h>

// One message of at most 62 characters, shown by WindowProc on WM_DESTROY.
extern char ErrorText[256];
// 1 when ErrorText holds a message to show.
extern BYTE ErrorPending;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Releases PrimarySurface, then DirectDrawObject, which frees the rest. Safe to call
// again, or before anything was created.
void ReleaseDisplay();
