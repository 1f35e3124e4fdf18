#include "video/sdl/keymap.h"

namespace video {
namespace {

struct KeyRow {
  SDL_Scancode scancode;
  BYTE vk;
  BYTE scan;
  bool extended;
};

// Every key but the letters and the digit row, which follow from their rows below.
// Scan codes are the make codes of a PC keyboard; E0-prefixed keys are "extended".
constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_F1, VK_F1, 0x3B, false},
    {SDL_SCANCODE_F2, VK_F1 + 1, 0x3C, false},
    {SDL_SCANCODE_F3, VK_F1 + 2, 0x3D, false},
    {SDL_SCANCODE_F4, VK_F4, 0x3E, false},
    {SDL_SCANCODE_F5, VK_F1 + 4, 0x3F, false},
    {SDL_SCANCODE_F6, VK_F1 + 5, 0x40, false},
    {SDL_SCANCODE_F7, VK_F1 + 6, 0x41, false},
    {SDL_SCANCODE_F8, VK_F1 + 7, 0x42, false},
    {SDL_SCANCODE_F9, VK_F1 + 8, 0x43, false},
    {SDL_SCANCODE_F10, VK_F10, 0x44, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, 0x47, false},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0x49, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, 0x4C, false},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, 0x4D, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, 0x4F, false},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, 0x51, false},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
    {SDL_SCANCODE_F11, VK_F1 + 10, 0x57, false},
    {SDL_SCANCODE_F12, VK_F12, 0x58, false},
    {SDL_SCANCODE_F13, VK_F13, 0x64, false},
    {SDL_SCANCODE_F14, VK_F13 + 1, 0x65, false},
    {SDL_SCANCODE_F15, VK_F13 + 2, 0x66, false},
    {SDL_SCANCODE_F16, VK_F13 + 3, 0x67, false},
    {SDL_SCANCODE_F17, VK_F13 + 4, 0x68, false},
    {SDL_SCANCODE_F18, VK_F13 + 5, 0x69, false},
    {SDL_SCANCODE_F19, VK_F13 + 6, 0x6A, false},
    {SDL_SCANCODE_F20, VK_F13 + 7, 0x6B, false},
    {SDL_SCANCODE_F21, VK_F13 + 8, 0x6C, false},
    {SDL_SCANCODE_F22, VK_F13 + 9, 0x6D, false},
    {SDL_SCANCODE_F23, VK_F13 + 10, 0x6E, false},
    {SDL_SCANCODE_F24, VK_F24, 0x76, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
};

}  // namespace

std::optional<WindowsKey> MapKey(SDL_Scancode scancode, SDL_Keycode keycode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    const char place = static_cast<char>('A' + (scancode - SDL_SCANCODE_A));
    // The layout decides which letter a key types; Windows names the key by it.
    const bool letter = keycode >= SDLK_a && keycode <= SDLK_z;
    const char vk = letter ? static_cast<char>('A' + (keycode - SDLK_a)) : place;
    return WindowsKey{static_cast<BYTE>(vk), LetterScan(place), false};
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    // The digit row runs 1..9, 0 in both SDL's order and the scan codes (2..11).
    const int index = scancode - SDL_SCANCODE_1;
    const char digit = index == 9 ? '0' : static_cast<char>('1' + index);
    return WindowsKey{static_cast<BYTE>(digit), static_cast<BYTE>(0x02 + index), false};
  }
  for (const KeyRow& row : kKeys) {
    if (row.scancode == scancode) return WindowsKey{row.vk, row.scan, row.extended};
  }
  return std::nullopt;
}

std::optional<HostMessage> KeyMessage(const KeyEvent& key) {
  const std::optional<WindowsKey> mapped = MapKey(key.scancode, key.keycode);
  if (!mapped) return std::nullopt;
  return KeyMessageFor(*mapped, KeyState{key.down, key.repeat, (key.mod & KMOD_ALT) != 0, (key.mod & KMOD_CTRL) != 0});
}

PlatformKey PlatformKeyOf(const KeyEvent& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_F9: return PlatformKey::NextScale;
    case SDL_SCANCODE_F12: return PlatformKey::Screenshot;
    case SDL_SCANCODE_PAUSE: return PlatformKey::Pause;
    default: return PlatformKey::None;
  }
}

RoutedKey RouteKey(const KeyEvent& key) {
  const bool pressed = key.down && !key.repeat;
  KeyAction own = KeyAction::None;
  if (IsFullscreenToggle(key)) {
    own = KeyAction::FullscreenToggle;
  } else {
    switch (PlatformKeyOf(key)) {
      case PlatformKey::None: {
        const std::optional<HostMessage> message = KeyMessage(key);
        if (!message) return {KeyAction::None, {}};
        return {KeyAction::ToDemo, *message};
      }
      case PlatformKey::NextScale: own = KeyAction::NextScale; break;
      case PlatformKey::Screenshot: own = KeyAction::Screenshot; break;
      case PlatformKey::Pause: own = KeyAction::Pause; break;
    }
  }
  return {pressed ? own : KeyAction::None, {}};
}

bool IsFullscreenToggle(const KeyEvent& key) {
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  return enter && (key.mod & KMOD_ALT) != 0;
}

WPARAM MouseKeyFlags(uint32_t buttons, uint16_t mod) {
  WPARAM flags = 0;
  if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) flags |= MK_LBUTTON;
  if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) flags |= MK_RBUTTON;
  if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) flags |= MK_MBUTTON;
  if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
  if (mod & KMOD_CTRL) flags |= MK_CONTROL;
  return flags;
}

}  // namespace video
