// The key messages' lParam bits and the letters' scan codes.
#include "video/input/key_message.h"

#include <cstring>

namespace video {
namespace {

// The letter rows of a PC keyboard and the scan code each row starts at.
struct LetterRow {
  const char* letters;
  BYTE first_scan;
};
constexpr LetterRow kLetterRows[] = {{"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};

constexpr LPARAM Bit(int n) { return LPARAM{1} << n; }

}  // namespace

BYTE LetterScan(char letter) {
  for (const LetterRow& row : kLetterRows) {
    if (const char* at = std::strchr(row.letters, letter))
      return static_cast<BYTE>(row.first_scan + (at - row.letters));
  }
  return 0;
}

HostMessage KeyMessageFor(const WindowsKey& key, const KeyState& state) {
  const bool system = !state.ctrl && (state.alt || key.vk == VK_MENU || key.vk == VK_F10);

  LPARAM lparam = 1;  // repeat count
  lparam |= LPARAM{key.scan} << 16;
  if (key.extended) lparam |= Bit(24);
  if (state.alt) lparam |= Bit(29);
  if (!state.down || state.repeat) lparam |= Bit(30);  // the key was down before
  if (!state.down) lparam |= Bit(31);                  // being released

  UINT message;
  if (state.down) {
    message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
  } else {
    message = system ? WM_SYSKEYUP : WM_KEYUP;
  }
  return HostMessage{message, key.vk, lparam};
}

}  // namespace video
