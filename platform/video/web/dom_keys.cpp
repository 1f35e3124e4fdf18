#include "video/web/dom_keys.h"

#include <cstring>

namespace video {
namespace {

struct DomKeyRow {
  const char* code;
  BYTE vk;
  BYTE scan;
  bool extended;
};

// Every key but the letters and the digit row, which follow from their names. Scan
// codes are the make codes of a PC keyboard; E0-prefixed keys are "extended".
constexpr DomKeyRow kKeys[] = {
    {"Escape", VK_ESCAPE, 0x01, false},
    {"Minus", VK_OEM_MINUS, 0x0C, false},
    {"Equal", VK_OEM_PLUS, 0x0D, false},
    {"Backspace", VK_BACK, 0x0E, false},
    {"Tab", VK_TAB, 0x0F, false},
    {"BracketLeft", VK_OEM_4, 0x1A, false},
    {"BracketRight", VK_OEM_6, 0x1B, false},
    {"Enter", VK_RETURN, 0x1C, false},
    {"ControlLeft", VK_CONTROL, 0x1D, false},
    {"Semicolon", VK_OEM_1, 0x27, false},
    {"Quote", VK_OEM_7, 0x28, false},
    {"Backquote", VK_OEM_3, 0x29, false},
    {"ShiftLeft", VK_SHIFT, 0x2A, false},
    {"Backslash", VK_OEM_5, 0x2B, false},
    {"Comma", VK_OEM_COMMA, 0x33, false},
    {"Period", VK_OEM_PERIOD, 0x34, false},
    {"Slash", VK_OEM_2, 0x35, false},
    {"ShiftRight", VK_SHIFT, 0x36, false},
    {"NumpadMultiply", VK_MULTIPLY, 0x37, false},
    {"AltLeft", VK_MENU, 0x38, false},
    {"Space", VK_SPACE, 0x39, false},
    {"CapsLock", VK_CAPITAL, 0x3A, false},
    {"F1", VK_F1, 0x3B, false},
    {"F2", VK_F1 + 1, 0x3C, false},
    {"F3", VK_F1 + 2, 0x3D, false},
    {"F4", VK_F4, 0x3E, false},
    {"F5", VK_F1 + 4, 0x3F, false},
    {"F6", VK_F1 + 5, 0x40, false},
    {"F7", VK_F1 + 6, 0x41, false},
    {"F8", VK_F1 + 7, 0x42, false},
    {"F9", VK_F1 + 8, 0x43, false},
    {"F10", VK_F10, 0x44, false},
    {"NumLock", VK_NUMLOCK, 0x45, true},
    {"ScrollLock", VK_SCROLL, 0x46, false},
    {"Numpad7", VK_NUMPAD7, 0x47, false},
    {"Numpad8", VK_NUMPAD8, 0x48, false},
    {"Numpad9", VK_NUMPAD9, 0x49, false},
    {"NumpadSubtract", VK_SUBTRACT, 0x4A, false},
    {"Numpad4", VK_NUMPAD4, 0x4B, false},
    {"Numpad5", VK_NUMPAD5, 0x4C, false},
    {"Numpad6", VK_NUMPAD6, 0x4D, false},
    {"NumpadAdd", VK_ADD, 0x4E, false},
    {"Numpad1", VK_NUMPAD1, 0x4F, false},
    {"Numpad2", VK_NUMPAD2, 0x50, false},
    {"Numpad3", VK_NUMPAD3, 0x51, false},
    {"Numpad0", VK_NUMPAD0, 0x52, false},
    {"NumpadDecimal", VK_DECIMAL, 0x53, false},
    {"IntlBackslash", VK_OEM_102, 0x56, false},
    {"F11", VK_F1 + 10, 0x57, false},
    {"F12", VK_F12, 0x58, false},
    {"F13", VK_F13, 0x64, false},
    {"F14", VK_F13 + 1, 0x65, false},
    {"F15", VK_F13 + 2, 0x66, false},
    {"F16", VK_F13 + 3, 0x67, false},
    {"F17", VK_F13 + 4, 0x68, false},
    {"F18", VK_F13 + 5, 0x69, false},
    {"F19", VK_F13 + 6, 0x6A, false},
    {"F20", VK_F13 + 7, 0x6B, false},
    {"F21", VK_F13 + 8, 0x6C, false},
    {"F22", VK_F13 + 9, 0x6D, false},
    {"F23", VK_F13 + 10, 0x6E, false},
    {"F24", VK_F24, 0x76, false},
    {"Pause", VK_PAUSE, 0x45, false},
    {"NumpadEnter", VK_RETURN, 0x1C, true},
    {"ControlRight", VK_CONTROL, 0x1D, true},
    {"NumpadDivide", VK_DIVIDE, 0x35, true},
    {"PrintScreen", VK_SNAPSHOT, 0x37, true},
    {"AltRight", VK_MENU, 0x38, true},
    {"Home", VK_HOME, 0x47, true},
    {"ArrowUp", VK_UP, 0x48, true},
    {"PageUp", VK_PRIOR, 0x49, true},
    {"ArrowLeft", VK_LEFT, 0x4B, true},
    {"ArrowRight", VK_RIGHT, 0x4D, true},
    {"End", VK_END, 0x4F, true},
    {"ArrowDown", VK_DOWN, 0x50, true},
    {"PageDown", VK_NEXT, 0x51, true},
    {"Insert", VK_INSERT, 0x52, true},
    {"Delete", VK_DELETE, 0x53, true},
    {"MetaLeft", VK_LWIN, 0x5B, true},
    {"MetaRight", VK_RWIN, 0x5C, true},
    {"ContextMenu", VK_APPS, 0x5D, true},
};

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::optional<WindowsKey> MapDomKey(const char* code, const char* key) {
  if (!code) return std::nullopt;
  if (std::strncmp(code, "Key", 3) == 0 && IsLetter(code[3]) && code[4] == '\0') {
    const char place = code[3];
    // The layout decides which letter a key types; Windows names the key by it.
    char typed = key && key[0] && !key[1] ? key[0] : '\0';
    if (typed >= 'a' && typed <= 'z') typed = static_cast<char>(typed - 'a' + 'A');
    const char vk = IsLetter(typed) ? typed : place;
    return WindowsKey{static_cast<BYTE>(vk), LetterScan(place), false};
  }
  if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0') {
    // The digit row runs 1..9, 0 in the scan codes (2..11).
    const int digit = code[5] - '0';
    const int index = digit == 0 ? 9 : digit - 1;
    return WindowsKey{static_cast<BYTE>(code[5]), static_cast<BYTE>(0x02 + index), false};
  }
  for (const DomKeyRow& row : kKeys) {
    if (std::strcmp(row.code, code) == 0) return WindowsKey{row.vk, row.scan, row.extended};
  }
  return std::nullopt;
}

}  // namespace video
