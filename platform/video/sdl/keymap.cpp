// SDL's key and mouse codes translated to the key map's and the window manager's.
#include "video/sdl/keymap.h"

namespace video {

// Stateless translations from SDL's input codes: a key event carries both the key's place, through
// UsageOfScancode, and its letter, while mouse buttons and modifiers fold into one mask.
HidUsage UsageOfScancode(SDL_Scancode scancode) {
  return scancode > SDL_SCANCODE_UNKNOWN && scancode <= 0xFF ? static_cast<HidUsage>(scancode) : 0;
}

KeyEvent KeyEventOf(bool down, bool repeat, SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod) {
  // SDLK_c is two past SDLK_a, so it gives 'C'; a digit or an accented letter gives '\0'.
  const char letter = keycode >= SDLK_a && keycode <= SDLK_z ? static_cast<char>('A' + (keycode - SDLK_a)) : '\0';
  return KeyEvent{down,
                  repeat,
                  UsageOfScancode(scancode),
                  letter,
                  (mod & KMOD_ALT) != 0,
                  (mod & KMOD_CTRL) != 0,
                  (mod & KMOD_SHIFT) != 0};
}

WPARAM MouseKeyFlags(uint32_t buttons, uint16_t mod) {
  WPARAM flags = 0;
  // The bits differ, so each is mapped: SDL's left and right together are 5, MK_LBUTTON |
  // MK_RBUTTON is 3.
  if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) flags |= MK_LBUTTON;
  if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) flags |= MK_RBUTTON;
  if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) flags |= MK_MBUTTON;
  if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
  if (mod & KMOD_CTRL) flags |= MK_CONTROL;
  return flags;
}

}  // namespace video
