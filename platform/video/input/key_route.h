// Where a key goes, whichever output read it: to one of the platform's own actions
// (Alt+Enter, F9, F12, Shift+F12, Pause), to the demo as a window message, or nowhere.
#pragma once

#include <bitset>
#include <optional>

#include "video/input/key_message.h"
#include "video/input/keys.h"

namespace video {

// A key as an output reads it, in the key map's terms (video/keys.h).
struct KeyEvent {
  bool down;
  bool repeat;         // held down: the keyboard's own repeat
  HidUsage usage;      // the key's place; 0 for a key with no usage
  char letter;         // the letter it types under the layout, 'A'..'Z', else 0
  bool alt;            // Alt held
  bool ctrl;           // Ctrl held
  bool shift = false;  // Shift held
};

// The key's message (KeyMessageFor); nothing for keys MapKey doesn't know.
std::optional<HostMessage> KeyMessage(const KeyEvent& key);

// Alt+Enter: the output's own switch between full screen and a window, which the
// demo never sees (like alt-tab).
bool IsFullscreenToggle(const KeyEvent& key);

// What a key does: one of the platform's own actions, which the demo never sees
// (Alt+Enter the switch, F9 the next scale, F12 a screenshot, Shift+F12 a clip
// started or ended, Pause or Ctrl+Break's key freezing the picture), a message for
// the demo, or nothing.
enum class KeyAction { None, ToDemo, FullscreenToggle, NextScale, Screenshot, Record, Pause };
// A key the platform keeps for itself is named by the action it takes.
using PlatformKey = KeyAction;
// The platform's own action the key names, pressed or not; None for the others.
KeyAction PlatformKeyOf(const KeyEvent& key);

// The key's action, for the platform's keys only when first pressed: their repeats
// and releases go nowhere, so the demo never sees half of a key.
struct RoutedKey {
  KeyAction action;
  HostMessage message;  // for ToDemo
};
RoutedKey RouteKey(const KeyEvent& key);

// RouteKey with the keys' history, as an output keeps it: a key's repeats and release
// go where its press went, so a combination let go in any order (Alt before Enter)
// never hands the demo the release of a key it never saw pressed, nor keeps from it
// the release of one it did.
class KeyRouter {
 public:
  RoutedKey Route(const KeyEvent& key);

 private:
  static constexpr size_t kUsages = 256;  // the keyboard page's usages all lie below
  std::bitset<kUsages> platforms_;        // held down, pressed as the platform's
  std::bitset<kUsages> demos_;            // held down, pressed as the demo's
};

}  // namespace video
