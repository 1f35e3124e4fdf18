// SDL keys as the window manager's key messages: virtual-key codes, scan codes and
// the lParam bits a window procedure reads.
#include "video/sdl/keymap.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace video {
namespace {

// One key as SDL reports it, the physical scancode plus the keycode the layout gives it, with the
// Windows codes expected back. Both inputs matter: scancode Q with keycode "a" must give virtual
// key 'A' but scan code 0x10, so a letter follows the layout while its scan code follows the
// position. The digit row goes the other way: scancode 1 with an ampersand keycode still gives
// '1'.
struct MapCase {
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  BYTE vk;
  BYTE scan;
  // Needed to tell apart keys with the same scan byte: Return and keypad Enter are both 0x1C,
  // Pause and Num Lock both 0x45, and just the second of each pair is extended.
  bool extended;
};

// Virtual keys and PC scan codes as a US keyboard gives them under Windows.
const MapCase kMapCases[] = {
    {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27, 0x01, false},
    {SDL_SCANCODE_A, SDLK_a, 'A', 0x1E, false},
    {SDL_SCANCODE_L, SDLK_l, 'L', 0x26, false},
    {SDL_SCANCODE_Q, SDLK_q, 'Q', 0x10, false},
    {SDL_SCANCODE_P, SDLK_p, 'P', 0x19, false},
    {SDL_SCANCODE_Z, SDLK_z, 'Z', 0x2C, false},
    {SDL_SCANCODE_M, SDLK_m, 'M', 0x32, false},
    {SDL_SCANCODE_Q, SDLK_a, 'A', 0x10, false},  // AZERTY: the key left of Z types "a"
    {SDL_SCANCODE_1, SDLK_1, '1', 0x02, false},
    {SDL_SCANCODE_9, SDLK_9, '9', 0x0A, false},
    {SDL_SCANCODE_0, SDLK_0, '0', 0x0B, false},
    {SDL_SCANCODE_1, SDLK_AMPERSAND, '1', 0x02, false},  // AZERTY digit row: still '1'
    {SDL_SCANCODE_SPACE, SDLK_SPACE, 0x20, 0x39, false},
    {SDL_SCANCODE_RETURN, SDLK_RETURN, 0x0D, 0x1C, false},
    {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0x0D, 0x1C, true},
    {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0x10, 0x2A, false},
    {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0x10, 0x36, false},
    {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0x11, 0x1D, false},
    {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0x11, 0x1D, true},
    {SDL_SCANCODE_LALT, SDLK_LALT, 0x12, 0x38, false},
    {SDL_SCANCODE_RALT, SDLK_RALT, 0x12, 0x38, true},
    {SDL_SCANCODE_F1, SDLK_F1, 0x70, 0x3B, false},
    {SDL_SCANCODE_F4, SDLK_F4, 0x73, 0x3E, false},
    {SDL_SCANCODE_F10, SDLK_F10, 0x79, 0x44, false},
    {SDL_SCANCODE_F11, SDLK_F11, 0x7A, 0x57, false},
    {SDL_SCANCODE_F12, SDLK_F12, 0x7B, 0x58, false},
    {SDL_SCANCODE_LEFT, SDLK_LEFT, 0x25, 0x4B, true},
    {SDL_SCANCODE_DOWN, SDLK_DOWN, 0x28, 0x50, true},
    {SDL_SCANCODE_DELETE, SDLK_DELETE, 0x2E, 0x53, true},
    {SDL_SCANCODE_KP_7, SDLK_KP_7, 0x67, 0x47, false},
    {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0x6F, 0x35, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 0x90, 0x45, true},
    {SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0x13, 0x45, false},
    {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0xBA, 0x27, false},
    {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0xC0, 0x29, false},
    {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0xE2, 0x56, false},
    {SDL_SCANCODE_LGUI, SDLK_LGUI, 0x5B, 0x5B, true},
};

class MapKeyTest : public testing::TestWithParam<MapCase> {};

// Runs once for each row of kMapCases, so a new key is covered by adding a row.
TEST_P(MapKeyTest, GivesTheWindowsKey) {
  const MapCase& c = GetParam();
  const std::optional<WindowsKey> key = MapKey(c.scancode, c.keycode);
  // Fatal on purpose: the lines below dereference the optional, which is undefined when it is
  // empty. Only this row's test stops; the other rows still run.
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->vk, c.vk);
  EXPECT_EQ(key->scan, c.scan);
  EXPECT_EQ(key->extended, c.extended);
}

INSTANTIATE_TEST_SUITE_P(Keys, MapKeyTest, testing::ValuesIn(kMapCases));

// A key with no mapping is an empty optional, not a WindowsKey full of zeros. The scan code test
// below relies on this to skip such keys.
TEST(MapKey, KeysWithoutAVirtualKeyGiveNothing) {
  EXPECT_FALSE(MapKey(SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT).has_value());
  EXPECT_FALSE(MapKey(SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN).has_value());
}

// Two physical keys never share a scan code: a slip in the table would show here.
TEST(MapKey, EveryKeyHasItsOwnScanCode) {
  // Maps (scan code, extended) to the SDL scancode that claimed it first. The flag has to be in
  // the key, or right Ctrl (0x1D, extended) would clash with left Ctrl (0x1D, plain).
  std::map<std::pair<int, bool>, int> owner;
  for (int s = SDL_SCANCODE_UNKNOWN; s < SDL_NUM_SCANCODES; ++s) {
    const auto scancode = static_cast<SDL_Scancode>(s);
    // With no keycode the answer rests on the physical key alone, so this walks the scancode side
    // of the mapping and leaves layouts to kMapCases.
    const std::optional<WindowsKey> key = MapKey(scancode, SDLK_UNKNOWN);
    if (!key) continue;
    // A key that is mapped at all must have both codes; zero in either is a failure, not another
    // way to say "unmapped".
    EXPECT_NE(key->vk, 0) << "SDL scancode " << s;
    EXPECT_NE(key->scan, 0) << "SDL scancode " << s;
    // emplace leaves an existing entry alone: on a duplicate, fresh is false and at points to the
    // earlier owner, which lets the failure name both keys. The scan code is widened to int
    // because a BYTE would be streamed as a character.
    const auto [at, fresh] = owner.emplace(std::make_pair(int{key->scan}, key->extended), s);
    EXPECT_TRUE(fresh) << "SDL scancodes " << s << " and " << at->second << " share scan code " << int{key->scan};
  }
  // Guards against an empty pass: if MapKey gave nothing for most scancodes, the loop would skip
  // them and find no duplicates.
  EXPECT_GE(owner.size(), 100u);
}

// A key event and the message it must become. The event's initializers are, in order: down,
// repeat, scancode, keycode, modifiers.
struct MessageCase {
  const char* what;
  KeyEvent key;
  // The WM_SYS* choice and the Alt bit are separate. F10 alone and Alt's own release are system
  // messages with bit 29 clear, while A under Ctrl+Alt is a plain WM_KEYDOWN with bit 29 set.
  UINT message;
  WPARAM vk;
  // For example, F4 let go under Alt: count 1, scan 0x3E shifted to 0x003E0000, then bits 29, 30
  // and 31 (0xE0000000) give 0xE03E0001. Left let go adds the extended bit instead of Alt:
  // 0xC0000000 + 0x01000000 + 0x004B0000 + 1 = 0xC14B0001.
  uint32_t lparam;
};

// lParam: repeat count (bits 0-15), scan code (16-23), extended (24), Alt held (29),
// down before (30), being released (31).
const MessageCase kMessageCases[] = {
    {"Escape pressed", {true, false, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE}, WM_KEYDOWN, 27, 0x00010001},
    {"Escape held", {true, true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE}, WM_KEYDOWN, 27, 0x40010001},
    {"Escape let go", {false, false, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE}, WM_KEYUP, 27, 0xC0010001},
    {"Escape with Num Lock on", {true, false, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NUM}, WM_KEYDOWN, 27, 0x00010001},
    {"Alt pressed", {true, false, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT}, WM_SYSKEYDOWN, 0x12, 0x20380001},
    {"Alt let go", {false, false, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE}, WM_SYSKEYUP, 0x12, 0xC0380001},
    {"F4 under Alt", {true, false, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT}, WM_SYSKEYDOWN, 0x73, 0x203E0001},
    {"F4 let go under Alt", {false, false, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT}, WM_SYSKEYUP, 0x73, 0xE03E0001},
    {"F4 under right Alt", {true, false, SDL_SCANCODE_F4, SDLK_F4, KMOD_RALT}, WM_SYSKEYDOWN, 0x73, 0x203E0001},
    {"F10 alone", {true, false, SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE}, WM_SYSKEYDOWN, 0x79, 0x00440001},
    {"A under Ctrl+Alt", {true, false, SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL | KMOD_LALT}, WM_KEYDOWN, 'A', 0x201E0001},
    {"A under Shift", {true, false, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT}, WM_KEYDOWN, 'A', 0x001E0001},
    {"right Ctrl", {true, false, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL}, WM_KEYDOWN, 0x11, 0x011D0001},
    {"Left let go", {false, false, SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE}, WM_KEYUP, 0x25, 0xC14B0001},
};

class KeyMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(KeyMessageTest, CarriesTheMessageKeyAndBits) {
  const MessageCase& c = GetParam();
  const std::optional<HostMessage> m = KeyMessage(c.key);
  ASSERT_TRUE(m.has_value()) << c.what;
  EXPECT_EQ(m->message, c.message) << c.what;
  EXPECT_EQ(m->wParam, c.vk);
  // The cast starts from an unsigned value, so where LPARAM is wider than 32 bits a release such
  // as 0xC0010001 is expected without sign extension from bit 31.
  EXPECT_EQ(m->lParam, static_cast<LPARAM>(c.lparam)) << std::hex << m->lParam;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMessageTest, testing::ValuesIn(kMessageCases));

TEST(KeyMessage, UnknownKeysPostNothing) {
  EXPECT_FALSE(KeyMessage({true, false, SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, KMOD_NONE}).has_value());
}

// The release counts as well as the press, so that RouteKey can hold back both halves of
// Alt+Enter; acting on the press alone is left to RouteKey. Either Alt and either Enter will do,
// but Ctrl will not.
TEST(IsFullscreenToggle, IsEnterUnderAltOnly) {
  EXPECT_TRUE(IsFullscreenToggle({true, false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT}));
  EXPECT_TRUE(IsFullscreenToggle({false, false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT}));
  EXPECT_TRUE(IsFullscreenToggle({true, false, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT}));
  EXPECT_FALSE(IsFullscreenToggle({true, false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE}));
  EXPECT_FALSE(IsFullscreenToggle({true, false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL}));
  EXPECT_FALSE(IsFullscreenToggle({true, false, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT}));
}

// A key event and where RouteKey must send it. The message is 0 and goes unchecked unless the
// action is ToDemo.
struct RouteCase {
  const char* what;
  KeyEvent key;
  KeyAction action;
  UINT message;  // for ToDemo
};

// The platform's keys act on the first press only. Their repeats and releases give None rather
// than ToDemo, so holding F12 takes one screenshot and the demo sees no stray WM_KEYUP.
const RouteCase kRouteCases[] = {
    {"F9 pressed", {true, false, SDL_SCANCODE_F9, SDLK_F9, KMOD_NONE}, KeyAction::NextScale, 0},
    {"F9 under Shift", {true, false, SDL_SCANCODE_F9, SDLK_F9, KMOD_LSHIFT}, KeyAction::NextScale, 0},
    {"F9 held", {true, true, SDL_SCANCODE_F9, SDLK_F9, KMOD_NONE}, KeyAction::None, 0},
    {"F9 let go", {false, false, SDL_SCANCODE_F9, SDLK_F9, KMOD_NONE}, KeyAction::None, 0},
    {"F12 pressed", {true, false, SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE}, KeyAction::Screenshot, 0},
    {"F12 under Ctrl", {true, false, SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL}, KeyAction::Screenshot, 0},
    {"F12 held", {true, true, SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE}, KeyAction::None, 0},
    {"F12 let go", {false, false, SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE}, KeyAction::None, 0},
    {"Pause pressed", {true, false, SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE}, KeyAction::Pause, 0},
    {"Pause held", {true, true, SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE}, KeyAction::None, 0},
    {"Pause let go", {false, false, SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE}, KeyAction::None, 0},
    {"Alt+Enter", {true, false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT}, KeyAction::FullscreenToggle, 0},
    {"Alt+Enter let go", {false, false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT}, KeyAction::None, 0},
    {"Enter alone", {true, false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE}, KeyAction::ToDemo, WM_KEYDOWN},
    {"Escape pressed", {true, false, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE}, KeyAction::ToDemo, WM_KEYDOWN},
    {"Escape let go", {false, false, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE}, KeyAction::ToDemo, WM_KEYUP},
    {"F11 pressed", {true, false, SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE}, KeyAction::ToDemo, WM_KEYDOWN},
    {"F10 alone", {true, false, SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE}, KeyAction::ToDemo, WM_SYSKEYDOWN},
    {"a key with no Windows name",
     {true, false, SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, KMOD_NONE},
     KeyAction::None,
     0},
};

class RouteKeyTest : public testing::TestWithParam<RouteCase> {};

TEST_P(RouteKeyTest, ActsOnceOrPassesTheMessageOn) {
  const RouteCase& c = GetParam();
  const RoutedKey routed = RouteKey(c.key);
  EXPECT_EQ(routed.action, c.action) << c.what;
  if (c.action == KeyAction::ToDemo) {
    EXPECT_EQ(routed.message.message, c.message) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, RouteKeyTest, testing::ValuesIn(kRouteCases));

// The platform's keys never reach the demo, whatever is held with them and however
// the key moves; every other key the demo can name reaches it.
TEST(RouteKey, ThePlatformsKeysNeverReachTheDemo) {
  // Counts events, not keys: each scancode is tried with four modifier states, down and up.
  int own = 0;
  for (int s = SDL_SCANCODE_UNKNOWN; s < SDL_NUM_SCANCODES; ++s) {
    const auto scancode = static_cast<SDL_Scancode>(s);
    for (const uint16_t mod : {KMOD_NONE, KMOD_LSHIFT, KMOD_RCTRL, KMOD_LALT}) {
      for (const bool down : {true, false}) {
        const KeyEvent key{down, false, scancode, SDLK_UNKNOWN, mod};
        // Deliberately ignores whether the key is down, since a release has to be kept from the
        // demo too.
        const bool platforms = PlatformKeyOf(key) != PlatformKey::None || IsFullscreenToggle(key);
        const bool to_demo = RouteKey(key).action == KeyAction::ToDemo;
        // A platform key goes nowhere else; any other goes to the demo exactly when it has a Windows name.
        const bool expected = !platforms && MapKey(scancode, SDLK_UNKNOWN).has_value();
        // Equality checks both directions: a platform key that leaks to the demo fails, and so
        // does an ordinary key that is swallowed. The total after the loops catches what this
        // can't, PlatformKeyOf and RouteKey agreeing on one key too many or too few; it must be 24
        // + 4 = 28.
        EXPECT_EQ(to_demo, expected) << "SDL scancode " << s << " mod " << mod << " down " << down;
        own += platforms;
      }
    }
  }
  // F9, F12, Pause in every state; both Enters under Alt, down and up.
  EXPECT_EQ(own, 3 * 4 * 2 + 2 * 2);
}

// SDL's button mask can't be passed through as it is: SDL's middle button is 2, which is
// MK_RBUTTON's value, so right and middle together go in as 6 and must come out as 0x12. Shift and
// Ctrl count from either side of the keyboard.
TEST(MouseKeyFlags, NamesButtonsShiftAndCtrl) {
  EXPECT_EQ(MouseKeyFlags(0, KMOD_NONE), 0u);
  EXPECT_EQ(MouseKeyFlags(SDL_BUTTON_LMASK, KMOD_NONE), WPARAM{MK_LBUTTON});
  EXPECT_EQ(MouseKeyFlags(SDL_BUTTON_RMASK | SDL_BUTTON_MMASK, KMOD_NONE), WPARAM{MK_RBUTTON | MK_MBUTTON});
  EXPECT_EQ(MouseKeyFlags(SDL_BUTTON_LMASK, KMOD_RSHIFT | KMOD_LCTRL), WPARAM{MK_LBUTTON | MK_SHIFT | MK_CONTROL});
  EXPECT_EQ(MouseKeyFlags(SDL_BUTTON_X1MASK, KMOD_LALT), 0u);  // neither has an MK_ flag here
}

}  // namespace
}  // namespace video
