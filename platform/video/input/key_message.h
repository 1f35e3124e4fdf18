// A key press in the terms of the window manager's messages, whatever the output's
// own keyboard events look like: the Windows virtual-key code, the scan code a PC
// keyboard sends and the key messages' lParam bits.
#pragma once

#include "windows.h"

namespace video {

// The Windows key for a physical key: its virtual-key code and its scan code as a
// PC keyboard sends it (set 1, with the E0 prefix as the extended flag).
struct WindowsKey {
  BYTE vk;
  BYTE scan;
  bool extended;
};

struct HostMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct KeyState {
  bool down;
  bool repeat;  // held down: the keyboard's own repeat
  bool alt;     // Alt held
  bool ctrl;    // Ctrl held
};

// WM_KEYDOWN / WM_KEYUP, or WM_SYSKEYDOWN / WM_SYSKEYUP while Alt is held without
// Ctrl (and for Alt and F10 themselves), with lParam carrying the repeat count 1,
// the scan code, the extended flag, Alt in the context bit, the previous state and
// the transition.
HostMessage KeyMessageFor(const WindowsKey& key, const KeyState& state);

// The scan code of the key at a letter's place on a PC keyboard ('A'..'Z').
BYTE LetterScan(char letter);

}  // namespace video
