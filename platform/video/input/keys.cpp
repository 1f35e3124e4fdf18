// The key table by USB HID usage, and the letter and digit rules.
#include "video/input/keys.h"

#include <cstring>

namespace video {
namespace {

// Scan codes are the make codes of a PC keyboard; E0-prefixed keys are "extended".
constexpr KeyRow kKeys[] = {
    {0x29, "Escape", {VK_ESCAPE, 0x01, false}},
    {0x2D, "Minus", {VK_OEM_MINUS, 0x0C, false}},
    {0x2E, "Equal", {VK_OEM_PLUS, 0x0D, false}},
    {0x2A, "Backspace", {VK_BACK, 0x0E, false}},
    {0x2B, "Tab", {VK_TAB, 0x0F, false}},
    {0x2F, "BracketLeft", {VK_OEM_4, 0x1A, false}},
    {0x30, "BracketRight", {VK_OEM_6, 0x1B, false}},
    {0x28, "Enter", {VK_RETURN, 0x1C, false}},
    {0xE0, "ControlLeft", {VK_CONTROL, 0x1D, false}},
    {0x33, "Semicolon", {VK_OEM_1, 0x27, false}},
    {0x34, "Quote", {VK_OEM_7, 0x28, false}},
    {0x35, "Backquote", {VK_OEM_3, 0x29, false}},
    {0xE1, "ShiftLeft", {VK_SHIFT, 0x2A, false}},
    {0x31, "Backslash", {VK_OEM_5, 0x2B, false}},
    {0x36, "Comma", {VK_OEM_COMMA, 0x33, false}},
    {0x37, "Period", {VK_OEM_PERIOD, 0x34, false}},
    {0x38, "Slash", {VK_OEM_2, 0x35, false}},
    {0xE5, "ShiftRight", {VK_SHIFT, 0x36, false}},
    {0x55, "NumpadMultiply", {VK_MULTIPLY, 0x37, false}},
    {0xE2, "AltLeft", {VK_MENU, 0x38, false}},
    {0x2C, "Space", {VK_SPACE, 0x39, false}},
    {0x39, "CapsLock", {VK_CAPITAL, 0x3A, false}},
    {0x3A, "F1", {VK_F1, 0x3B, false}},
    {0x3B, "F2", {VK_F1 + 1, 0x3C, false}},
    {0x3C, "F3", {VK_F1 + 2, 0x3D, false}},
    {0x3D, "F4", {VK_F4, 0x3E, false}},
    {0x3E, "F5", {VK_F1 + 4, 0x3F, false}},
    {0x3F, "F6", {VK_F1 + 5, 0x40, false}},
    {0x40, "F7", {VK_F1 + 6, 0x41, false}},
    {0x41, "F8", {VK_F1 + 7, 0x42, false}},
    {0x42, "F9", {VK_F1 + 8, 0x43, false}},
    {0x43, "F10", {VK_F10, 0x44, false}},
    {0x53, "NumLock", {VK_NUMLOCK, 0x45, true}},
    {0x47, "ScrollLock", {VK_SCROLL, 0x46, false}},
    {0x5F, "Numpad7", {VK_NUMPAD7, 0x47, false}},
    {0x60, "Numpad8", {VK_NUMPAD8, 0x48, false}},
    {0x61, "Numpad9", {VK_NUMPAD9, 0x49, false}},
    {0x56, "NumpadSubtract", {VK_SUBTRACT, 0x4A, false}},
    {0x5C, "Numpad4", {VK_NUMPAD4, 0x4B, false}},
    {0x5D, "Numpad5", {VK_NUMPAD5, 0x4C, false}},
    {0x5E, "Numpad6", {VK_NUMPAD6, 0x4D, false}},
    {0x57, "NumpadAdd", {VK_ADD, 0x4E, false}},
    {0x59, "Numpad1", {VK_NUMPAD1, 0x4F, false}},
    {0x5A, "Numpad2", {VK_NUMPAD2, 0x50, false}},
    {0x5B, "Numpad3", {VK_NUMPAD3, 0x51, false}},
    {0x62, "Numpad0", {VK_NUMPAD0, 0x52, false}},
    {0x63, "NumpadDecimal", {VK_DECIMAL, 0x53, false}},
    {0x64, "IntlBackslash", {VK_OEM_102, 0x56, false}},
    {0x44, "F11", {VK_F1 + 10, 0x57, false}},
    {0x45, "F12", {VK_F12, 0x58, false}},
    {0x68, "F13", {VK_F13, 0x64, false}},
    {0x69, "F14", {VK_F13 + 1, 0x65, false}},
    {0x6A, "F15", {VK_F13 + 2, 0x66, false}},
    {0x6B, "F16", {VK_F13 + 3, 0x67, false}},
    {0x6C, "F17", {VK_F13 + 4, 0x68, false}},
    {0x6D, "F18", {VK_F13 + 5, 0x69, false}},
    {0x6E, "F19", {VK_F13 + 6, 0x6A, false}},
    {0x6F, "F20", {VK_F13 + 7, 0x6B, false}},
    {0x70, "F21", {VK_F13 + 8, 0x6C, false}},
    {0x71, "F22", {VK_F13 + 9, 0x6D, false}},
    {0x72, "F23", {VK_F13 + 10, 0x6E, false}},
    {0x73, "F24", {VK_F24, 0x76, false}},
    {0x48, "Pause", {VK_PAUSE, 0x45, false}},
    {0x58, "NumpadEnter", {VK_RETURN, 0x1C, true}},
    {0xE4, "ControlRight", {VK_CONTROL, 0x1D, true}},
    {0x54, "NumpadDivide", {VK_DIVIDE, 0x35, true}},
    {0x46, "PrintScreen", {VK_SNAPSHOT, 0x37, true}},
    {0xE6, "AltRight", {VK_MENU, 0x38, true}},
    {0x4A, "Home", {VK_HOME, 0x47, true}},
    {0x52, "ArrowUp", {VK_UP, 0x48, true}},
    {0x4B, "PageUp", {VK_PRIOR, 0x49, true}},
    {0x50, "ArrowLeft", {VK_LEFT, 0x4B, true}},
    {0x4F, "ArrowRight", {VK_RIGHT, 0x4D, true}},
    {0x4D, "End", {VK_END, 0x4F, true}},
    {0x51, "ArrowDown", {VK_DOWN, 0x50, true}},
    {0x4E, "PageDown", {VK_NEXT, 0x51, true}},
    {0x49, "Insert", {VK_INSERT, 0x52, true}},
    {0x4C, "Delete", {VK_DELETE, 0x53, true}},
    {0xE3, "MetaLeft", {VK_LWIN, 0x5B, true}},
    {0xE7, "MetaRight", {VK_RWIN, 0x5C, true}},
    {0x65, "ContextMenu", {VK_APPS, 0x5D, true}},
};

// Capitals only, so the 0 of a key that types no letter fails here, and so does a lower-case one.
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

// The digit row's place: 1..9 then 0, in the usages as in the scan codes (2..11).
int DigitPlace(char digit) { return digit == '0' ? 9 : digit - '1'; }
// Undoes DigitPlace. Place 9 needs its own case because '1' + 9 is ':' in ASCII, not '0'.
char DigitAt(int place) { return place == 9 ? '0' : static_cast<char>('1' + place); }

}  // namespace

// Views the constant table, so the span stays valid for the whole run. Letters and digits have no
// rows; MapKey, UsageNamed and KeyName work those out by arithmetic. Neither vk nor scan alone
// picks out a row: Enter and NumpadEnter share both and differ only in the extended flag.
std::span<const KeyRow> KeyTable() { return kKeys; }

// Tries the letter range, then the digit range, then the table. The letter argument counts only
// for usages in the letter range; digits and table keys go by place alone.
std::optional<WindowsKey> MapKey(HidUsage usage, char letter) {
  if (usage >= hid::kA && usage <= hid::kZ) {
    const char place = static_cast<char>('A' + (usage - hid::kA));
    // The layout decides which letter a key types; Windows names the key by it.
    const char vk = IsLetter(letter) ? letter : place;
    // The virtual key follows the layout while the scan code stays with the place. On a French
    // layout the key at Q's place types A: usage kA + 16 gives place 'Q', so the result is vk 'A'
    // with scan 0x10. With letter 0, vk is 'Q' as well.
    return WindowsKey{static_cast<BYTE>(vk), LetterScan(place), false};
  }
  if (usage >= hid::k1 && usage <= hid::k0) {
    const int place = usage - hid::k1;
    // Place 0 is the 1 key with scan 0x02, and place 9 is the 0 key with scan 0x0B. The vk is the
    // digit's own character code.
    return WindowsKey{static_cast<BYTE>(DigitAt(place)), static_cast<BYTE>(0x02 + place), false};
  }
  for (const KeyRow& row : kKeys) {
    if (row.usage == usage) return row.key;
  }
  // Usage 0, a key with no usage, has no row and ends here too, so KeyMessage makes no message for
  // it.
  return std::nullopt;
}

// The reverse of KeyName. Names must match exactly, case included; null or an unknown name gives
// 0, which is no key's usage in the table.
HidUsage UsageNamed(const char* name) {
  if (!name) return 0;
  // The order of the tests keeps the reads inside the string: name[4] is looked at only once
  // name[3] is known to be a letter and not the terminator. "KeyQ" gives kA + 16, while "KeyQQ"
  // falls through to the table and ends as 0.
  if (std::strncmp(name, "Key", 3) == 0 && IsLetter(name[3]) && name[4] == '\0') {
    return static_cast<HidUsage>(hid::kA + (name[3] - 'A'));
  }
  if (std::strncmp(name, "Digit", 5) == 0 && name[5] >= '0' && name[5] <= '9' && name[6] == '\0') {
    // "Digit1" is place 0 and gives k1; "Digit0" is place 9 and gives k1 + 9, the last of the run.
    return static_cast<HidUsage>(hid::k1 + DigitPlace(name[5]));
  }
  for (const KeyRow& row : kKeys) {
    if (std::strcmp(row.name, name) == 0) return row.usage;
  }
  return 0;
}

// Gives the spelling UsageNamed reads back to the same usage: kA + 16 becomes "KeyQ", k1 + 9
// becomes "Digit0". The name is that of the key's place, whatever letter the layout types there. A
// usage outside both ranges and the table gives an empty string.
std::string KeyName(HidUsage usage) {
  if (usage >= hid::kA && usage <= hid::kZ) return std::string("Key") + static_cast<char>('A' + (usage - hid::kA));
  if (usage >= hid::k1 && usage <= hid::k0) return std::string("Digit") + DigitAt(usage - hid::k1);
  for (const KeyRow& row : kKeys) {
    if (row.usage == usage) return row.name;
  }
  return {};
}

}  // namespace video
