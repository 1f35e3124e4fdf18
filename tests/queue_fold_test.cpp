// Host input the demo hasn't read yet folds into what waits, as on Windows: a storm
// of mouse moves or a held key while Pause holds the flip leaves a few messages in
// the queue, not one or two for each event.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "user/host.h"

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Posted&) const = default;
};

// The demo's window, and what the queue holds after some host input.
class QueueFold : public testing::Test {
 protected:
  void SetUp() override {
    user::ResetWindowManager();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "Surface";
    ASSERT_NE(RegisterClassA(&wc), 0);
    window_ = CreateWindowExA(0, "Surface", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    Drain();
  }
  void TearDown() override { user::ResetWindowManager(); }

  std::vector<Posted> Drain() {
    std::vector<Posted> left;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) left.push_back({msg.message, msg.wParam, msg.lParam});
    return left;
  }
  // What an output posts for a move of the pointer to (x, y).
  void Move(int x, int y) {
    user::PostHostMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(window_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    user::PostHostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  }
  Posted Cursor(UINT mouse_message) const {
    return {WM_SETCURSOR, reinterpret_cast<WPARAM>(window_), MAKELPARAM(HTCLIENT, mouse_message)};
  }

  HWND window_ = nullptr;
};

constexpr LPARAM kRepeat = LPARAM{1} << 30;  // the key was down before
constexpr LPARAM kSpaceScan = 0x39 << 16;

TEST_F(QueueFold, AStormOfMovesLeavesTheCursorAndTheLastPlace) {
  for (int i = 0; i < 100000; ++i) Move(i % 640, i % 480);
  EXPECT_EQ(Drain(),
            (std::vector<Posted>{Cursor(WM_MOUSEMOVE), {WM_MOUSEMOVE, 0, MAKELPARAM(99999 % 640, 99999 % 480)}}));
}

TEST_F(QueueFold, AButtonBetweenMovesKeepsTheirOrder) {
  Move(1, 1);
  Move(2, 2);
  user::PostHostMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(window_), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  user::PostHostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  Move(3, 3);
  Move(4, 4);
  EXPECT_EQ(Drain(), (std::vector<Posted>{Cursor(WM_MOUSEMOVE),
                                          {WM_MOUSEMOVE, 0, MAKELPARAM(2, 2)},
                                          Cursor(WM_LBUTTONDOWN),
                                          {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2)},
                                          Cursor(WM_MOUSEMOVE),
                                          {WM_MOUSEMOVE, 0, MAKELPARAM(4, 4)}}));
}

TEST_F(QueueFold, AHeldKeysRepeatsAddToItsRepeatCountThroughMoves) {
  user::PostHostMessage(WM_KEYDOWN, VK_SPACE, 1 | kSpaceScan);
  for (int i = 0; i < 30; ++i) {
    Move(i, i);
    user::PostHostMessage(WM_KEYDOWN, VK_SPACE, 1 | kSpaceScan | kRepeat);
  }
  user::PostHostMessage(WM_KEYUP, VK_SPACE, 1 | kSpaceScan | kRepeat | LPARAM{1} << 31);
  user::PostHostMessage(WM_KEYDOWN, VK_SPACE, 1 | kSpaceScan);  // pressed again: a key-down of its own
  EXPECT_EQ(Drain(), (std::vector<Posted>{{WM_KEYDOWN, VK_SPACE, 31 | kSpaceScan},
                                          Cursor(WM_MOUSEMOVE),
                                          {WM_MOUSEMOVE, 0, MAKELPARAM(29, 29)},
                                          {WM_KEYUP, VK_SPACE, 1 | kSpaceScan | kRepeat | LPARAM{1} << 31},
                                          {WM_KEYDOWN, VK_SPACE, 1 | kSpaceScan}}));
}

TEST_F(QueueFold, ARepeatOfAnotherKeyOrAfterItsReleaseIsAMessageOfItsOwn) {
  user::PostHostMessage(WM_KEYDOWN, 'A', 1 | kRepeat);
  user::PostHostMessage(WM_KEYDOWN, 'B', 1 | kRepeat);
  user::PostHostMessage(WM_KEYUP, 'B', 1 | kRepeat | LPARAM{1} << 31);
  user::PostHostMessage(WM_KEYDOWN, 'B', 1 | kRepeat);
  EXPECT_EQ(Drain().size(), 4u);
}

TEST_F(QueueFold, WhatTheDemoPostsItselfNeverFolds) {
  for (int i = 0; i < 3; ++i) PostMessageA(window_, WM_MOUSEMOVE, 0, MAKELPARAM(i, i));
  EXPECT_EQ(Drain().size(), 3u);
}

}  // namespace
