// The one key map across both outputs: an SDL key and the page's key for the same
// place give the same Windows key, every row of the table is reached from both, and
// the key messages, the platform's own keys and the mouse flags come out as the
// window manager gives them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/param_name.h"
#include "video/input/key_route.h"
#include "video/input/keys.h"
#include "video/sdl/keymap.h"
#include "video/web/dom_keys.h"

namespace video {
namespace {

// SDL's key with no modifier held.
KeyEvent Sdl(SDL_Scancode scancode, SDL_Keycode keycode = SDLK_UNKNOWN, uint16_t mod = KMOD_NONE, bool down = true,
             bool repeat = false) {
  // Most rows describe a plain press, so down and repeat come last here with defaults, while
  // KeyEventOf takes them first. Keep that swap in mind when adding an argument: two bools in the
  // wrong order would still compile.
  return KeyEventOf(down, repeat, scancode, keycode, mod);
}

// Covers a press with nothing held. A release or a key under Alt calls DomKeyEvent directly, with
// false as its first argument for a release and true as its fifth for Alt.
KeyEvent Dom(const char* code, const char* key = "") { return DomKeyEvent(true, false, code, key, false, false); }

// The same key as SDL and a page read it, from their own headers and names.
struct BothCase {
  const char* what;
  // The scancode and the page's code name the key's place on the keyboard; keycode and key say
  // what it types there. A row may set the two apart to show which one decides.
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  const char* code;
  // Its case must not matter: the KeyP row gives a capital "P" and the others small letters, yet
  // all expect the capital's virtual key.
  const char* key;
  // From here on the fields are the expected answer, the same for SDL's event and the page's.
  BYTE vk;
  BYTE scan;
  // Tells apart keys that share both a virtual key and a scan code: Enter and NumpadEnter are both
  // 0x0D with scan code 0x1C, and only this flag differs.
  bool extended;
};

// Virtual keys and PC scan codes as a US keyboard gives them under Windows.
const BothCase kMapCases[] = {
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "Escape", "Escape", 27, 0x01, false},
    {"KeyA", SDL_SCANCODE_A, SDLK_a, "KeyA", "a", 'A', 0x1E, false},
    {"KeyL", SDL_SCANCODE_L, SDLK_l, "KeyL", "l", 'L', 0x26, false},
    {"KeyQ", SDL_SCANCODE_Q, SDLK_q, "KeyQ", "q", 'Q', 0x10, false},
    {"KeyP", SDL_SCANCODE_P, SDLK_p, "KeyP", "P", 'P', 0x19, false},
    {"KeyZ", SDL_SCANCODE_Z, SDLK_z, "KeyZ", "z", 'Z', 0x2C, false},
    {"KeyM", SDL_SCANCODE_M, SDLK_m, "KeyM", "m", 'M', 0x32, false},
    // AZERTY: the key left of Z types "a".
    {"KeyQ typing a", SDL_SCANCODE_Q, SDLK_a, "KeyQ", "a", 'A', 0x10, false},
    // A letter of another script: the key's place.
    {"KeyZ typing another script", SDL_SCANCODE_Z, 0x436, "KeyZ", "ж", 'Z', 0x2C, false},
    {"Digit1", SDL_SCANCODE_1, SDLK_1, "Digit1", "1", '1', 0x02, false},
    {"Digit9", SDL_SCANCODE_9, SDLK_9, "Digit9", "9", '9', 0x0A, false},
    {"Digit0", SDL_SCANCODE_0, SDLK_0, "Digit0", "0", '0', 0x0B, false},
    // AZERTY digit row: still '1'.
    {"Digit1 typing an ampersand", SDL_SCANCODE_1, SDLK_AMPERSAND, "Digit1", "&", '1', 0x02, false},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, "Space", " ", 0x20, 0x39, false},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, "Enter", "Enter", 0x0D, 0x1C, false},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, "NumpadEnter", "Enter", 0x0D, 0x1C, true},
    {"ShiftLeft", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, "ShiftLeft", "Shift", 0x10, 0x2A, false},
    {"ShiftRight", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, "ShiftRight", "Shift", 0x10, 0x36, false},
    {"ControlLeft", SDL_SCANCODE_LCTRL, SDLK_LCTRL, "ControlLeft", "Control", 0x11, 0x1D, false},
    {"ControlRight", SDL_SCANCODE_RCTRL, SDLK_RCTRL, "ControlRight", "Control", 0x11, 0x1D, true},
    {"AltLeft", SDL_SCANCODE_LALT, SDLK_LALT, "AltLeft", "Alt", 0x12, 0x38, false},
    {"AltRight", SDL_SCANCODE_RALT, SDLK_RALT, "AltRight", "Alt", 0x12, 0x38, true},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, "F1", "F1", 0x70, 0x3B, false},
    {"F4", SDL_SCANCODE_F4, SDLK_F4, "F4", "F4", 0x73, 0x3E, false},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, "F10", "F10", 0x79, 0x44, false},
    {"F11", SDL_SCANCODE_F11, SDLK_F11, "F11", "F11", 0x7A, 0x57, false},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, "F12", "F12", 0x7B, 0x58, false},
    {"ArrowLeft", SDL_SCANCODE_LEFT, SDLK_LEFT, "ArrowLeft", "ArrowLeft", 0x25, 0x4B, true},
    {"ArrowUp", SDL_SCANCODE_UP, SDLK_UP, "ArrowUp", "ArrowUp", 0x26, 0x48, true},
    {"ArrowDown", SDL_SCANCODE_DOWN, SDLK_DOWN, "ArrowDown", "ArrowDown", 0x28, 0x50, true},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, "Delete", "Delete", 0x2E, 0x53, true},
    {"Numpad7", SDL_SCANCODE_KP_7, SDLK_KP_7, "Numpad7", "7", 0x67, 0x47, false},
    {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, "NumpadDivide", "/", 0x6F, 0x35, true},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, "NumLock", "NumLock", 0x90, 0x45, true},
    {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, "Pause", "Pause", 0x13, 0x45, false},
    {"Semicolon", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, "Semicolon", ";", 0xBA, 0x27, false},
    {"Backquote", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, "Backquote", "`", 0xC0, 0x29, false},
    {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, "IntlBackslash", "<", 0xE2, 0x56, false},
    {"MetaLeft", SDL_SCANCODE_LGUI, SDLK_LGUI, "MetaLeft", "Meta", 0x5B, 0x5B, true},
};

class MapKeyTest : public testing::TestWithParam<BothCase> {};

// Each row is built twice, once as SDL reports it and once as a page does, and both events are
// held to one set of expected values, so the two outputs can't drift apart.
TEST_P(MapKeyTest, GivesTheWindowsKey) {
  const BothCase& c = GetParam();
  for (const KeyEvent& event : {Sdl(c.scancode, c.keycode), Dom(c.code, c.key)}) {
    // The usage gives the place and the letter may override the virtual key. On AZERTY,
    // SDL_SCANCODE_Q typing "a" must give 'A' but keep Q's scan code 0x10; the letter 0x436 on Z's
    // place falls back to 'Z' with 0x2C.
    const std::optional<WindowsKey> key = MapKey(event.usage, event.letter);
    // This has to stop the test, since the lines below read through the optional.
    ASSERT_TRUE(key.has_value()) << c.what;
    EXPECT_EQ(key->vk, c.vk);
    EXPECT_EQ(key->scan, c.scan);
    EXPECT_EQ(key->extended, c.extended);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, MapKeyTest, testing::ValuesIn(kMapCases), quibtest::ByWhat());

// Every key of the table by SDL's name for it (SDL's header) and the page's (the
// W3C's): both must reach the same row, and together they must reach every row.
const std::pair<SDL_Scancode, const char*> kEveryKey[] = {
    {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_MINUS, "Minus"},
    {SDL_SCANCODE_EQUALS, "Equal"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_LEFTBRACKET, "BracketLeft"},
    {SDL_SCANCODE_RIGHTBRACKET, "BracketRight"},
    {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_LCTRL, "ControlLeft"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "Quote"},
    {SDL_SCANCODE_GRAVE, "Backquote"},
    {SDL_SCANCODE_LSHIFT, "ShiftLeft"},
    {SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_COMMA, "Comma"},
    {SDL_SCANCODE_PERIOD, "Period"},
    {SDL_SCANCODE_SLASH, "Slash"},
    {SDL_SCANCODE_RSHIFT, "ShiftRight"},
    {SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"},
    {SDL_SCANCODE_LALT, "AltLeft"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
    {SDL_SCANCODE_F1, "F1"},
    {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},
    {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "NumLock"},
    {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
    {SDL_SCANCODE_KP_7, "Numpad7"},
    {SDL_SCANCODE_KP_8, "Numpad8"},
    {SDL_SCANCODE_KP_9, "Numpad9"},
    {SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
    {SDL_SCANCODE_KP_4, "Numpad4"},
    {SDL_SCANCODE_KP_5, "Numpad5"},
    {SDL_SCANCODE_KP_6, "Numpad6"},
    {SDL_SCANCODE_KP_PLUS, "NumpadAdd"},
    {SDL_SCANCODE_KP_1, "Numpad1"},
    {SDL_SCANCODE_KP_2, "Numpad2"},
    {SDL_SCANCODE_KP_3, "Numpad3"},
    {SDL_SCANCODE_KP_0, "Numpad0"},
    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
    {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"},
    {SDL_SCANCODE_F11, "F11"},
    {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_F13, "F13"},
    {SDL_SCANCODE_F14, "F14"},
    {SDL_SCANCODE_F15, "F15"},
    {SDL_SCANCODE_F16, "F16"},
    {SDL_SCANCODE_F17, "F17"},
    {SDL_SCANCODE_F18, "F18"},
    {SDL_SCANCODE_F19, "F19"},
    {SDL_SCANCODE_F20, "F20"},
    {SDL_SCANCODE_F21, "F21"},
    {SDL_SCANCODE_F22, "F22"},
    {SDL_SCANCODE_F23, "F23"},
    {SDL_SCANCODE_F24, "F24"},
    {SDL_SCANCODE_PAUSE, "Pause"},
    {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
    {SDL_SCANCODE_RCTRL, "ControlRight"},
    {SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"},
    {SDL_SCANCODE_PRINTSCREEN, "PrintScreen"},
    {SDL_SCANCODE_RALT, "AltRight"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_UP, "ArrowUp"},
    {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_LEFT, "ArrowLeft"},
    {SDL_SCANCODE_RIGHT, "ArrowRight"},
    {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_DOWN, "ArrowDown"},
    {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_LGUI, "MetaLeft"},
    {SDL_SCANCODE_RGUI, "MetaRight"},
    {SDL_SCANCODE_APPLICATION, "ContextMenu"},
};

// The listed keys are checked one by one and gathered in a set, which is then compared with the
// table's own usages. Letters and digits are checked apart, because the table is expected to hold
// no rows for them.
TEST(KeyMap, BothOutputsReachEveryRowAndTheSameOne) {
  std::set<HidUsage> reached;
  for (const auto& [scancode, code] : kEveryKey) {
    // No keycode is passed, so the usage has to come from the scancode alone. The same holds for
    // the page's event, whose key text is empty.
    const HidUsage from_sdl = Sdl(scancode).usage;
    EXPECT_EQ(from_sdl, Dom(code).usage) << code;
    // The way back: the usage must give the page's name again, so a name in the list has to be
    // spelled as KeyName spells it.
    EXPECT_EQ(KeyName(from_sdl), code);
    // Zero stands for no typed letter, so the key's place alone must be enough to find a Windows
    // key.
    EXPECT_TRUE(MapKey(from_sdl, 0).has_value()) << code;
    reached.insert(from_sdl);
  }
  // Counts on SDL numbering the scancodes of A to Z in one unbroken run. These usages are not
  // added to the reached set, so a table row for a letter would make the comparison with the table
  // fail.
  for (int i = 0; i < 26; ++i) {
    const std::string code = std::string("Key") + static_cast<char>('A' + i);
    EXPECT_EQ(Sdl(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)).usage, Dom(code.c_str()).usage) << code;
  }
  for (int i = 0; i < 10; ++i) {
    // SDL's digit scancodes run 1 to 9 and then 0, as on the keyboard. The remainder follows that
    // order: i = 0 gives "Digit1", i = 8 gives "Digit9" and i = 9 gives "Digit0".
    const std::string code = std::string("Digit") + static_cast<char>('0' + (i + 1) % 10);
    EXPECT_EQ(Sdl(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i)).usage, Dom(code.c_str()).usage) << code;
  }
  std::set<HidUsage> rows;
  for (const KeyRow& row : KeyTable()) rows.insert(row.usage);
  // Set equality works both ways: a table row missing from kEveryKey fails, and so does a listed
  // key that has no row. A new row therefore needs a new entry in the list.
  EXPECT_EQ(reached, rows);
  // The set drops duplicates, so it comes out smaller than the table if two rows carry the same
  // usage.
  EXPECT_EQ(rows.size(), KeyTable().size()) << "a usage has two rows";
}

TEST(KeyMap, KeysWithoutAVirtualKeyGiveNothing) {
  EXPECT_FALSE(KeyMessage(Sdl(SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT)).has_value());
  EXPECT_FALSE(KeyMessage(Sdl(SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN)).has_value());
  EXPECT_FALSE(KeyMessage(Sdl(SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY)).has_value());
  // Besides real keys without a Windows name, the list has near misses of the letter and digit
  // patterns: nothing after the prefix, one character too many, and a small letter where a capital
  // belongs. An empty code must give no message either.
  for (const char* code : {"", "Fn", "KeyAA", "Key", "Keya", "Digit", "Digit10", "AudioVolumeUp", "Unidentified"}) {
    EXPECT_FALSE(KeyMessage(Dom(code)).has_value()) << code;
  }
  // Null for both strings has to count as an unnamed key and not be read as text.
  EXPECT_FALSE(KeyMessage(DomKeyEvent(true, false, nullptr, nullptr, false, false)).has_value());
}

// Two physical keys never share a scan code: a slip in the table would show here.
TEST(KeyMap, EveryKeyHasItsOwnScanCode) {
  // Maps a scan code together with its extended flag to the first usage that gave it. The flag has
  // to be part of the map's key, since left and right Ctrl both have scan code 0x1D.
  std::map<std::pair<int, bool>, int> owner;
  // Tries every 16-bit value, not just the table's rows, so that letters and digits are covered
  // too. The counter is an int because a 16-bit one would wrap to 0 after 0xFFFF and the loop
  // would never end.
  for (int usage = 0; usage <= 0xFFFF; ++usage) {
    const std::optional<WindowsKey> key = MapKey(static_cast<HidUsage>(usage), 0);
    if (!key) continue;
    EXPECT_NE(key->vk, 0) << "usage " << usage;
    EXPECT_NE(key->scan, 0) << "usage " << usage;
    // On a duplicate, emplace leaves the first entry in place and returns it, so the message can
    // name both usages. The scan code is widened to int so that it prints as a number and not as a
    // character.
    const auto [at, fresh] = owner.emplace(std::make_pair(int{key->scan}, key->extended), usage);
    EXPECT_TRUE(fresh) << "usages " << usage << " and " << at->second << " share scan code " << int{key->scan};
  }
  // Without a lower limit the test would pass unnoticed if MapKey gave nothing at all, because the
  // loop would then skip every check.
  EXPECT_GE(owner.size(), 100u);
}

struct MessageCase {
  const char* what;
  KeyEvent key;
  // The WM_SYS pair is expected for a key under Alt, for Alt itself and for F10 alone. Ctrl with
  // Alt goes back to plain WM_KEYDOWN, though the Alt bit stays set: 0x201E0001 for A.
  UINT message;
  WPARAM vk;
  // Read "Left let go", 0xC14B0001, from the top: 0xC0 sets bits 31 and 30 for a release of a key
  // that was down, 0x01 is the extended bit, 0x4B the scan code and 0x0001 the repeat count.
  uint32_t lparam;
};

// lParam: repeat count (bits 0-15), scan code (16-23), extended (24), Alt held (29),
// down before (30), being released (31).
const MessageCase kMessageCases[] = {
    {"Escape pressed", Sdl(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), WM_KEYDOWN, 27, 0x00010001},
    {"Escape held", Sdl(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, true, true), WM_KEYDOWN, 27, 0x40010001},
    {"Escape let go", Sdl(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, false), WM_KEYUP, 27, 0xC0010001},
    {"Escape with Num Lock on", Sdl(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NUM), WM_KEYDOWN, 27, 0x00010001},
    {"Escape in the page", Dom("Escape", "Escape"), WM_KEYDOWN, 27, 0x00010001},
    {"Escape let go in the page", DomKeyEvent(false, false, "Escape", "Escape", false, false), WM_KEYUP, 27,
     0xC0010001},
    {"Alt pressed", Sdl(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), WM_SYSKEYDOWN, 0x12, 0x20380001},
    {"Alt let go", Sdl(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE, false), WM_SYSKEYUP, 0x12, 0xC0380001},
    {"F4 under Alt", Sdl(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT), WM_SYSKEYDOWN, 0x73, 0x203E0001},
    {"F4 under Alt in the page", DomKeyEvent(true, false, "F4", "F4", true, false), WM_SYSKEYDOWN, 0x73, 0x203E0001},
    {"F4 let go under Alt", Sdl(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT, false), WM_SYSKEYUP, 0x73, 0xE03E0001},
    {"F4 under right Alt", Sdl(SDL_SCANCODE_F4, SDLK_F4, KMOD_RALT), WM_SYSKEYDOWN, 0x73, 0x203E0001},
    {"F10 alone", Sdl(SDL_SCANCODE_F10, SDLK_F10), WM_SYSKEYDOWN, 0x79, 0x00440001},
    {"A under Ctrl Alt", Sdl(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL | KMOD_LALT), WM_KEYDOWN, 'A', 0x201E0001},
    {"A under Shift", Sdl(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), WM_KEYDOWN, 'A', 0x001E0001},
    {"right Ctrl", Sdl(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), WM_KEYDOWN, 0x11, 0x011D0001},
    {"Left let go", Sdl(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, false), WM_KEYUP, 0x25, 0xC14B0001},
};

class KeyMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(KeyMessageTest, CarriesTheMessageKeyAndBits) {
  const MessageCase& c = GetParam();
  const std::optional<HostMessage> m = KeyMessage(c.key);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->message, c.message);
  EXPECT_EQ(m->wParam, c.vk);
  // The expected value is unsigned, so where LPARAM has 64 bits a release such as 0xC0010001
  // widens with zeros above it. An lParam with its sign bit extended would not compare equal.
  EXPECT_EQ(m->lParam, static_cast<LPARAM>(c.lparam)) << std::hex << m->lParam;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMessageTest, testing::ValuesIn(kMessageCases), quibtest::ByWhat());

// Both Enter keys count, and so does either Alt. Enter alone, Enter under Ctrl and another key
// under Alt do not.
TEST(IsFullscreenToggle, IsEnterUnderAltOnly) {
  EXPECT_TRUE(IsFullscreenToggle(Sdl(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)));
  // The release answers true as well. The function only says whose key it is; that the toggle
  // happens on the press alone is decided in RouteKey, which gives None for this event.
  EXPECT_TRUE(IsFullscreenToggle(Sdl(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, false)));
  EXPECT_TRUE(IsFullscreenToggle(Sdl(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT)));
  EXPECT_TRUE(IsFullscreenToggle(DomKeyEvent(true, false, "Enter", "Enter", true, false)));
  EXPECT_FALSE(IsFullscreenToggle(Sdl(SDL_SCANCODE_RETURN, SDLK_RETURN)));
  EXPECT_FALSE(IsFullscreenToggle(Sdl(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL)));
  EXPECT_FALSE(IsFullscreenToggle(Sdl(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT)));
}

struct RouteCase {
  const char* what;
  KeyEvent key;
  // None serves two kinds of row: a platform key's repeat or release, which is swallowed, and a
  // key that has no Windows name to pass on.
  KeyAction action;
  UINT message;  // for ToDemo
};

// A platform key acts on its first press only; its repeats and its release give None. Shift turns
// F12 from Screenshot into Record, while Ctrl leaves it a Screenshot and Shift leaves F9 as it is.
const RouteCase kRouteCases[] = {
    {"F9 pressed", Sdl(SDL_SCANCODE_F9, SDLK_F9), KeyAction::NextScale, 0},
    {"F9 pressed in the page", Dom("F9", "F9"), KeyAction::NextScale, 0},
    {"F9 under Shift", Sdl(SDL_SCANCODE_F9, SDLK_F9, KMOD_LSHIFT), KeyAction::NextScale, 0},
    {"F9 held", Sdl(SDL_SCANCODE_F9, SDLK_F9, KMOD_NONE, true, true), KeyAction::None, 0},
    {"F9 let go", Sdl(SDL_SCANCODE_F9, SDLK_F9, KMOD_NONE, false), KeyAction::None, 0},
    {"F12 pressed", Sdl(SDL_SCANCODE_F12, SDLK_F12), KeyAction::Screenshot, 0},
    {"F12 under Ctrl", Sdl(SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL), KeyAction::Screenshot, 0},
    {"F12 held", Sdl(SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, true, true), KeyAction::None, 0},
    {"F12 let go", Sdl(SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, false), KeyAction::None, 0},
    {"Shift F12 pressed", Sdl(SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT), KeyAction::Record, 0},
    {"Right Shift F12 pressed", Sdl(SDL_SCANCODE_F12, SDLK_F12, KMOD_RSHIFT), KeyAction::Record, 0},
    {"Shift F12 held", Sdl(SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT, true, true), KeyAction::None, 0},
    {"Shift F12 let go", Sdl(SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT, false), KeyAction::None, 0},
    {"Pause pressed", Sdl(SDL_SCANCODE_PAUSE, SDLK_PAUSE), KeyAction::Pause, 0},
    {"Pause pressed in the page", Dom("Pause", "Pause"), KeyAction::Pause, 0},
    {"Pause held", Sdl(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, true, true), KeyAction::None, 0},
    {"Pause let go", Sdl(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, false), KeyAction::None, 0},
    {"Alt Enter", Sdl(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), KeyAction::FullscreenToggle, 0},
    {"Alt Enter let go", Sdl(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, false), KeyAction::None, 0},
    {"Enter alone", Sdl(SDL_SCANCODE_RETURN, SDLK_RETURN), KeyAction::ToDemo, WM_KEYDOWN},
    {"Escape pressed", Sdl(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), KeyAction::ToDemo, WM_KEYDOWN},
    {"Escape let go", Sdl(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, false), KeyAction::ToDemo, WM_KEYUP},
    {"F11 pressed", Sdl(SDL_SCANCODE_F11, SDLK_F11), KeyAction::ToDemo, WM_KEYDOWN},
    {"F10 alone", Sdl(SDL_SCANCODE_F10, SDLK_F10), KeyAction::ToDemo, WM_SYSKEYDOWN},
    {"a key with no Windows name", Sdl(SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY), KeyAction::None, 0},
};

class RouteKeyTest : public testing::TestWithParam<RouteCase> {};

TEST_P(RouteKeyTest, ActsOnceOrPassesTheMessageOn) {
  const RouteCase& c = GetParam();
  // Judges one event with no memory of earlier ones. Combinations let go in another order need
  // KeyRouter, which the sequence cases below go through.
  const RoutedKey routed = RouteKey(c.key);
  EXPECT_EQ(routed.action, c.action);
  // The other rows hold 0 only to fill the field, so their message is not compared.
  if (c.action == KeyAction::ToDemo) {
    EXPECT_EQ(routed.message.message, c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, RouteKeyTest, testing::ValuesIn(kRouteCases), quibtest::ByWhat());

// The platform's keys never reach the demo, whatever is held with them and however
// the key moves; every other key the demo can name reaches it.
TEST(RouteKey, ThePlatformsKeysNeverReachTheDemo) {
  // Counts events, not keys. Three keys in four modifier states, down and up, make 24; two Enter
  // keys under the single Alt state, down and up, make 4 more, 28 in all. A new platform key
  // changes this sum.
  int own = 0;
  for (int s = SDL_SCANCODE_UNKNOWN; s < SDL_NUM_SCANCODES; ++s) {
    const auto scancode = static_cast<SDL_Scancode>(s);
    for (const uint16_t mod : {KMOD_NONE, KMOD_LSHIFT, KMOD_RCTRL, KMOD_LALT}) {
      for (const bool down : {true, false}) {
        // With no keycode the event carries no typed letter, which matches the 0 handed to MapKey
        // when the expected answer is worked out below.
        const KeyEvent key = Sdl(scancode, SDLK_UNKNOWN, mod, down);
        // Two tests are needed because Enter is the platform's only under Alt and has its own
        // check, while the other keys are known by PlatformKeyOf whatever is held.
        const bool platforms = PlatformKeyOf(key) != PlatformKey::None || IsFullscreenToggle(key);
        const bool to_demo = RouteKey(key).action == KeyAction::ToDemo;
        // A platform key goes nowhere else; any other goes to the demo exactly when it has a Windows name.
        const bool expected = !platforms && MapKey(key.usage, 0).has_value();
        EXPECT_EQ(to_demo, expected) << "SDL scancode " << s << " mod " << mod << " down " << down;
        own += platforms;
      }
    }
  }
  // F9, F12, Pause in every state; both Enters under Alt, down and up.
  EXPECT_EQ(own, 3 * 4 * 2 + 2 * 2);
}

// Combinations pressed and let go in every order, through one router as an output
// keeps it: what the demo is handed, as "down KEY"/"up KEY" for each message.
struct SequenceCase {
  const char* what;
  // Each event carries the modifiers held at that moment, so the same Enter release has KMOD_LALT
  // or KMOD_NONE depending on whether Alt went up before it.
  std::vector<KeyEvent> keys;
  // Swallowed events leave no entry, so this list is often shorter than the one above it.
  std::vector<std::string> to_demo;
};

// Alt's own press already has Alt among its modifiers and its release no longer does, so the two
// events differ in more than the down flag.
KeyEvent AltDown() { return Sdl(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT); }
KeyEvent AltUp(uint16_t mod = KMOD_NONE) { return Sdl(SDL_SCANCODE_LALT, SDLK_LALT, mod, false); }
KeyEvent Enter(uint16_t mod, bool down, bool repeat = false) {
  return Sdl(SDL_SCANCODE_RETURN, SDLK_RETURN, mod, down, repeat);
}

// The press decides who gets the release. In the second case Enter goes up after Alt, and seen
// alone it would be an ordinary WM_KEYUP, but its press was the toggle, so "up 0xd" must not
// appear. In the fourth the demo got the press before Alt went down, so it gets the release even
// under Alt. A release with no press seen is passed on.
const SequenceCase kSequenceCases[] = {
    {"Alt, Enter, Enter up, Alt up",
     {AltDown(), Enter(KMOD_LALT, true), Enter(KMOD_LALT, false), AltUp()},
     {"down 0x12", "up 0x12"}},
    {"Alt, Enter, Alt up first, Enter up",
     {AltDown(), Enter(KMOD_LALT, true), AltUp(), Enter(KMOD_NONE, false)},
     {"down 0x12", "up 0x12"}},
    {"Alt, Enter held, Alt up, Enter repeats and goes up",
     {AltDown(), Enter(KMOD_LALT, true), Enter(KMOD_LALT, true, true), AltUp(), Enter(KMOD_NONE, true, true),
      Enter(KMOD_NONE, false)},
     {"down 0x12", "up 0x12"}},
    {"Enter, then Alt, Enter up under Alt",
     {Enter(KMOD_NONE, true), AltDown(), Enter(KMOD_LALT, false), AltUp()},
     {"down 0xd", "down 0x12", "up 0xd", "up 0x12"}},
    {"Right Alt, numpad Enter, Alt up first",
     {Sdl(SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT), Sdl(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT),
      Sdl(SDL_SCANCODE_RALT, SDLK_RALT, KMOD_NONE, false), Sdl(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, false)},
     {"down 0x12", "up 0x12"}},
    {"F12 under Ctrl, Ctrl up first",
     {Sdl(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL), Sdl(SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL),
      Sdl(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE, false), Sdl(SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, false)},
     {"down 0x11", "up 0x11"}},
    {"Enter up with no press seen", {Enter(KMOD_NONE, false)}, {"up 0xd"}},
};

// Plain and WM_SYS messages give the same word, since Alt changes which one is sent and these
// cases are only about which keys arrive and in what order.
std::string Described(const HostMessage& message) {
  const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
  const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
  char text[32];
  // The number has no leading zero, so Enter's 0x0D reads "0xd" in the expected lists. The longest
  // text, "other" with eight hex digits, takes 17 bytes with its end and fits the buffer.
  std::snprintf(text, sizeof text, "%s 0x%x",
                down ? "down"
                : up ? "up"
                     : "other",
                static_cast<unsigned>(message.wParam));
  return text;
}

class KeySequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(KeySequenceTest, HandsTheDemoWholeKeysOnly) {
  const SequenceCase& c = GetParam();
  // One router lives through the whole sequence, because it has to remember how a key's press was
  // routed. Each case starts with a new one, so no held key carries over from another case.
  KeyRouter router;
  std::vector<std::string> to_demo;
  for (const KeyEvent& key : c.keys) {
    const RoutedKey routed = router.Route(key);
    // Toggles and screenshots are left out on purpose: only what the demo sees is compared, in
    // order, so an extra, missing or swapped message fails.
    if (routed.action == KeyAction::ToDemo) to_demo.push_back(Described(routed.message));
  }
  EXPECT_EQ(to_demo, c.to_demo);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeySequenceTest, testing::ValuesIn(kSequenceCases), quibtest::ByWhat());

TEST(MouseKeyFlags, NamesButtonsShiftAndCtrl) {
  EXPECT_EQ(MouseKeyFlags(0, KMOD_NONE), 0u);
  EXPECT_EQ(MouseKeyFlags(SDL_BUTTON_LMASK, KMOD_NONE), WPARAM{MK_LBUTTON});
  // The masks can't be passed straight through: SDL has middle as 2 and right as 4, while Windows
  // has right as 2 and middle as 0x10. Both held is 6 on the way in and 0x12 on the way out.
  EXPECT_EQ(MouseKeyFlags(SDL_BUTTON_RMASK | SDL_BUTTON_MMASK, KMOD_NONE), WPARAM{MK_RBUTTON | MK_MBUTTON});
  // Right Shift and left Ctrl are used here to show that one side of each is enough; MK_SHIFT and
  // MK_CONTROL don't tell the sides apart.
  EXPECT_EQ(MouseKeyFlags(SDL_BUTTON_LMASK, KMOD_RSHIFT | KMOD_LCTRL), WPARAM{MK_LBUTTON | MK_SHIFT | MK_CONTROL});
  EXPECT_EQ(MouseKeyFlags(SDL_BUTTON_X1MASK, KMOD_LALT), 0u);  // neither has an MK_ flag here
}

}  // namespace
}  // namespace video
