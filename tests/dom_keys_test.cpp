// The page's keys as the window manager's key messages: the same virtual keys, scan
// codes and lParam bits as the desktop's keyboard gives.
#include "video/web/dom_keys.h"

#include <gtest/gtest.h>

namespace video {
namespace {

struct DomCase {
  const char* code;
  const char* key;
  BYTE vk;
  BYTE scan;
  bool extended;
};

// Virtual keys and PC scan codes as a US keyboard gives them under Windows.
const DomCase kCases[] = {
    {"Escape", "Escape", 27, 0x01, false},
    {"KeyA", "a", 'A', 0x1E, false},
    {"KeyQ", "q", 'Q', 0x10, false},
    {"KeyP", "P", 'P', 0x19, false},
    {"KeyM", "m", 'M', 0x32, false},
    {"KeyQ", "a", 'A', 0x10, false},  // AZERTY: the key left of Z types "a"
    {"KeyZ", "ж", 'Z', 0x2C, false},  // a letter of another script: the key's place
    {"Digit1", "1", '1', 0x02, false},
    {"Digit1", "&", '1', 0x02, false},  // AZERTY digit row: still '1'
    {"Digit0", "0", '0', 0x0B, false},
    {"Space", " ", 0x20, 0x39, false},
    {"Enter", "Enter", 0x0D, 0x1C, false},
    {"NumpadEnter", "Enter", 0x0D, 0x1C, true},
    {"ShiftRight", "Shift", 0x10, 0x36, false},
    {"AltRight", "Alt", 0x12, 0x38, true},
    {"F1", "F1", 0x70, 0x3B, false},
    {"F12", "F12", 0x7B, 0x58, false},
    {"ArrowUp", "ArrowUp", 0x26, 0x48, true},
    {"Numpad7", "7", 0x67, 0x47, false},
    {"Delete", "Delete", 0x2E, 0x53, true},
};

TEST(MapDomKey, WindowsKeysOfAUsKeyboard) {
  for (const DomCase& c : kCases) {
    const auto key = MapDomKey(c.code, c.key);
    ASSERT_TRUE(key) << c.code;
    EXPECT_EQ(key->vk, c.vk) << c.code << " " << c.key;
    EXPECT_EQ(key->scan, c.scan) << c.code;
    EXPECT_EQ(key->extended, c.extended) << c.code;
  }
}

TEST(MapDomKey, KeysWindowsHasNoNameForGiveNothing) {
  for (const char* code : {"", "Fn", "KeyAA", "Key", "Digit", "Digit10", "AudioVolumeUp", "Unidentified"}) {
    EXPECT_FALSE(MapDomKey(code, "")) << code;
  }
  EXPECT_FALSE(MapDomKey(nullptr, nullptr));
}

// Escape pressed and let go: what the window procedure reads, bit for bit.
TEST(MapDomKey, EscapeBecomesTheDesktopsMessages) {
  const auto key = MapDomKey("Escape", "Escape");
  ASSERT_TRUE(key);
  const HostMessage down = KeyMessageFor(*key, KeyState{true, false, false, false});
  EXPECT_EQ(down.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(down.wParam, static_cast<WPARAM>(VK_ESCAPE));
  EXPECT_EQ(down.lParam, 0x00010001);
  const HostMessage up = KeyMessageFor(*key, KeyState{false, false, false, false});
  EXPECT_EQ(up.message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(static_cast<uint32_t>(up.lParam), 0xC0010001u);
}

}  // namespace
}  // namespace video
