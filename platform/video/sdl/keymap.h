// SDL's keyboard and mouse state in the terms of the window manager's messages:
// Windows virtual-key codes, the key messages' lParam bits and the mouse messages'
// MK_ flags.
#pragma once

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_mouse.h>

#include <cstdint>
#include <optional>

#include "video/key_message.h"
#include "windows.h"

namespace video {

// Letters follow the layout (the key that types "a" is 'A'); every other key is
// named by its place on the keyboard, as Windows does with a US layout. Nothing for
// keys that Windows has no virtual-key code for.
std::optional<WindowsKey> MapKey(SDL_Scancode scancode, SDL_Keycode keycode);

struct KeyEvent {
  bool down;
  bool repeat;  // held down: the keyboard's own repeat
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  uint16_t mod;  // SDL_Keymod at the time of the event
};

// The key's message (KeyMessageFor); nothing for keys MapKey doesn't know.
std::optional<HostMessage> KeyMessage(const KeyEvent& key);

// Alt+Enter: the output's own switch between full screen and a window, which the
// demo never sees (like alt-tab).
bool IsFullscreenToggle(const KeyEvent& key);

// The keys the platform keeps for itself besides Alt+Enter, never passed to the demo.
enum class PlatformKey { None, NextScale, Screenshot, Pause };
// F9 the next scale, F12 a screenshot, Pause (or Ctrl+Break's key) freezing the picture.
PlatformKey PlatformKeyOf(const KeyEvent& key);

// What a key event does: one of the platform's own actions, a message for the demo,
// or nothing. The platform's keys act once, when first pressed; their repeats and
// releases go nowhere, so the demo never sees half of a key.
enum class KeyAction { None, ToDemo, FullscreenToggle, NextScale, Screenshot, Pause };
struct RoutedKey {
  KeyAction action;
  HostMessage message;  // for ToDemo
};
RoutedKey RouteKey(const KeyEvent& key);

// The MK_ flags of a mouse message from SDL's button mask and modifier state.
WPARAM MouseKeyFlags(uint32_t buttons, uint16_t mod);

}  // namespace video
