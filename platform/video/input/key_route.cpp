// A key event to the platform's own action or the demo's message.
#include "video/input/key_route.h"

namespace video {

std::optional<HostMessage> KeyMessage(const KeyEvent& key) {
  const std::optional<WindowsKey> mapped = MapKey(key.usage, key.letter);
  if (!mapped) return std::nullopt;
  return KeyMessageFor(*mapped, KeyState{key.down, key.repeat, key.alt, key.ctrl});
}

bool IsFullscreenToggle(const KeyEvent& key) {
  return (key.usage == hid::kEnter || key.usage == hid::kNumpadEnter) && key.alt;
}

KeyAction PlatformKeyOf(const KeyEvent& key) {
  // Tested before the switch because Enter has no case there: without Alt it ends as None and goes
  // on to the demo.
  if (IsFullscreenToggle(key)) return KeyAction::FullscreenToggle;
  switch (key.usage) {
    case hid::kF9: return KeyAction::NextScale;
    case hid::kF12: return key.shift ? KeyAction::Record : KeyAction::Screenshot;
    case hid::kPause: return KeyAction::Pause;
    default: return KeyAction::None;
  }
}

RoutedKey RouteKey(const KeyEvent& key) {
  const KeyAction own = PlatformKeyOf(key);
  if (own == KeyAction::None) {
    const std::optional<HostMessage> message = KeyMessage(key);
    if (!message) return {KeyAction::None, {}};
    return {KeyAction::ToDemo, *message};
  }
  // A repeat or release gives None, not ToDemo, so holding F9 asks for the next scale once.
  return {key.down && !key.repeat ? own : KeyAction::None, {}};
}

RoutedKey KeyRouter::Route(const KeyEvent& key) {
  // The bitsets end at 256 and operator[] checks no bounds, so a larger usage is routed without
  // history.
  if (key.usage >= kUsages) return RouteKey(key);
  const size_t usage = key.usage;
  if (key.down && !key.repeat) {
    const RoutedKey routed = RouteKey(key);
    platforms_[usage] = routed.action != KeyAction::ToDemo && routed.action != KeyAction::None;
    demos_[usage] = routed.action == KeyAction::ToDemo;
    return routed;
  }
  // Read before the release clears them. If Alt is let go before Enter, Enter's release has alt
  // false and RouteKey would send it to the demo; the platforms_ bit drops it.
  const bool platforms = platforms_[usage], demos = demos_[usage];
  if (!key.down) platforms_[usage] = demos_[usage] = false;
  if (platforms) return {KeyAction::None, {}};
  // KeyMessage, not RouteKey: Enter pressed plain but released with Alt down would pass for the
  // toggle there and be lost.
  if (demos) {
    const std::optional<HostMessage> message = KeyMessage(key);
    if (message) return {KeyAction::ToDemo, *message};
  }
  return RouteKey(key);  // a key held since before the window had the focus
}

}  // namespace video
