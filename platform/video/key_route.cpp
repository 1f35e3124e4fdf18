// A key event to the platform's own action or the demo's message.
#include "video/key_route.h"

namespace video {

// Empty when MapKey has no Windows key for the usage. It doesn't filter out the platform's own
// keys, so RouteKey calls it only after ruling those out.
std::optional<HostMessage> KeyMessage(const KeyEvent& key) {
  const std::optional<WindowsKey> mapped = MapKey(key.usage, key.letter);
  if (!mapped) return std::nullopt;
  return KeyMessageFor(*mapped, KeyState{key.down, key.repeat, key.alt, key.ctrl});
}

// True for the release and for repeats too, since down isn't looked at; RouteKey sorts those out.
bool IsFullscreenToggle(const KeyEvent& key) {
  return (key.usage == hid::kEnter || key.usage == hid::kNumpadEnter) && key.alt;
}

PlatformKey PlatformKeyOf(const KeyEvent& key) {
  switch (key.usage) {
    case hid::kF9: return PlatformKey::NextScale;
    case hid::kF12: return PlatformKey::Screenshot;
    case hid::kPause: return PlatformKey::Pause;
    default: return PlatformKey::None;
  }
}

RoutedKey RouteKey(const KeyEvent& key) {
  const bool pressed = key.down && !key.repeat;
  KeyAction own = KeyAction::None;
  // Tested first because PlatformKeyOf gives None for Enter, which would send Alt+Enter on to the
  // demo.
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
  // Holding F9 gives NextScale once; its repeats and its release give None rather than ToDemo, so
  // the demo gets no message for them.
  return {pressed ? own : KeyAction::None, {}};
}

}  // namespace video
