// The one key map: each key by its USB HID usage (the keyboard page), with the
// Windows virtual-key code and the PC scan code it is given. Every output translates
// its own key codes to usages (SDL's scancodes are usages already, a page's
// KeyboardEvent.code names them) and maps them here, so both give the demo the same
// messages for the same key.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "video/input/key_message.h"

namespace video {

// A USB HID usage of the keyboard page; 0 names no key.
using HidUsage = uint16_t;

namespace hid {
inline constexpr HidUsage kA = 0x04;  // the letters run A..Z from here
inline constexpr HidUsage kZ = 0x1D;
inline constexpr HidUsage k1 = 0x1E;  // the digit row runs 1..9, 0 from here
inline constexpr HidUsage k0 = 0x27;
inline constexpr HidUsage kEnter = 0x28;
inline constexpr HidUsage kEscape = 0x29;
inline constexpr HidUsage kF9 = 0x42;
inline constexpr HidUsage kF12 = 0x45;
inline constexpr HidUsage kPause = 0x48;
inline constexpr HidUsage kNumpadEnter = 0x58;
}  // namespace hid

// A key of the table: its usage, its name as the W3C's UI Events names the usage (the
// names a page's KeyboardEvent.code carries), and its Windows key.
struct KeyRow {
  HidUsage usage;
  const char* name;
  WindowsKey key;
};

// Every key but the letters and the digit row, which follow from their usages.
std::span<const KeyRow> KeyTable();

// The Windows key at a usage. letter is the letter the key types under the layout
// ('A'..'Z', else 0): letters follow the layout (the key that types "a" is 'A'), every
// other key is named by its place, as Windows does with a US layout. Nothing for keys
// Windows has no virtual-key code for.
std::optional<WindowsKey> MapKey(HidUsage usage, char letter);

// The usage a name gives ("KeyQ", "Digit1", "Escape"); 0 when it names no key here.
HidUsage UsageNamed(const char* name);
// The name of a usage; empty when it is no key here.
std::string KeyName(HidUsage usage);

}  // namespace video
