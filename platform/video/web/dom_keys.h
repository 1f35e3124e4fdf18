// The page's keyboard events (KeyboardEvent.code and .key) as the key map's events.
#pragma once

#include "video/input/key_route.h"

namespace video {

// code names the physical key by its place on a US keyboard ("KeyQ", "Digit1",
// "Escape"), which is the W3C's name of its USB HID usage; key is the character it
// types, when it types one, which gives the letter a key types under the layout.
KeyEvent DomKeyEvent(bool down, bool repeat, const char* code, const char* key, bool alt, bool ctrl);

}  // namespace video
