// SDL's keyboard and mouse state in the layer's terms: a key event of the key map
// (video/key_route.h) and the mouse messages' MK_ flags.
#pragma once

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_mouse.h>

#include <cstdint>

#include "video/input/key_route.h"
#include "windows.h"

namespace video {

// SDL's scancodes are USB HID usages up to 0xFF; past that they are SDL's own, which
// name no key of the map.
HidUsage UsageOfScancode(SDL_Scancode scancode);

// The key event of an SDL key: its place, the letter the layout makes it type
// (keycode), Alt and Ctrl from SDL's modifier state.
KeyEvent KeyEventOf(bool down, bool repeat, SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod);

// The MK_ flags of a mouse message from SDL's button mask and modifier state.
WPARAM MouseKeyFlags(uint32_t buttons, uint16_t mod);

}  // namespace video
