// The window manager's own records: classes and windows behind their handles.
#pragma once

#include <cstdint>
#include <string>

#include "windows.h"

namespace user {

struct Window {
  WNDPROC procedure = nullptr;
  std::string class_name;
  std::string title;
  DWORD style = 0;
  DWORD ex_style = 0;
  HCURSOR class_cursor = nullptr;
  HICON class_icon = nullptr;
  bool visible = false;
  bool destroyed = false;
};

// The live window behind a handle, or null (never created, or destroyed).
Window* LookupWindow(HWND window);

// The icon group of the executable an icon handle stands for; 0 for the stock ones
// and for what is no icon.
uint16_t IconGroupOf(HICON icon);

// Moves queued signals and host input into the queue; with timeout_ms waits that long
// for something to arrive when the queue is empty (-1: until it does).
void GatherInput(int timeout_ms);
// Turns a pending SIGINT or SIGTERM into WM_CLOSE; true when there was one.
bool TakeSignal();

}  // namespace user
