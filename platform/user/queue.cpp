// The thread's message queue: posted messages in order, then the quit message, which
// (as on Windows) is only taken once nothing else is waiting.
#include <algorithm>
#include <deque>

#include "user/host.h"
#include "user/window_manager.h"
#include "video/output.h"

namespace user {
namespace {

struct Queue {
  std::deque<MSG> posted;
  bool quit_pending = false;
  int quit_code = 0;
  DWORD time = 0;
};

Queue& Current() {
  static Queue queue;
  return queue;
}

bool Matches(const MSG& msg, HWND window, UINT min, UINT max) {
  if (window && msg.hwnd != window) return false;
  if (min == 0 && max == 0) return true;
  return msg.message >= min && msg.message <= max;
}

bool Take(LPMSG out, HWND window, UINT min, UINT max, bool remove) {
  Queue& queue = Current();
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (!Matches(*it, window, min, max)) continue;
    if (out) *out = *it;
    if (remove) queue.posted.erase(it);
    return true;
  }
  if (queue.quit_pending) {
    if (out) *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quit_code), 0, queue.time, {0, 0}};
    if (remove) queue.quit_pending = false;
    return true;
  }
  return false;
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Queue& queue = Current();
  queue.posted.push_back(MSG{window, message, wParam, lParam, ++queue.time, {0, 0}});
}

bool IsKeyDown(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }
// lParam's bit 30: the key was down before, so this is the keyboard's own repeat.
bool IsRepeat(LPARAM lParam) { return (lParam >> 30) & 1; }

// Host input that would only repeat what waits in the queue is folded into it, as
// Windows folds it, so that input the demo does not read (Pause holds it in the
// flip) can't pile up: a mouse move updates the move waiting last (where the
// pointer is now is all a move says), a key's own repeat adds to the repeat count of
// its key-down waiting last, and a WM_SETCURSOR the same as one waiting since the
// last other message adds nothing. Only host input folds.
bool Folded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Queue& queue = Current();
  const bool move = message == WM_MOUSEMOVE;
  const bool cursor = message == WM_SETCURSOR;
  const bool repeat = IsKeyDown(message) && IsRepeat(lParam);
  if (!move && !cursor && !repeat) return false;
  for (auto it = queue.posted.rbegin(); it != queue.posted.rend() && it->hwnd == window; ++it) {
    if (move && it->message == WM_MOUSEMOVE) {
      it->wParam = wParam;
      it->lParam = lParam;
      it->time = ++queue.time;
      return true;
    }
    if (cursor && it->message == WM_SETCURSOR && it->wParam == wParam && it->lParam == lParam) return true;
    if (repeat && it->message == message && it->wParam == wParam) {
      const LPARAM count = std::min<LPARAM>((it->lParam & 0xFFFF) + (lParam & 0xFFFF), 0xFFFF);
      it->lParam = (it->lParam & ~LPARAM{0xFFFF}) | count;
      return true;
    }
    // What a fold may pass over: the pointer's messages, for a key or the cursor
    // (the order of a move against a key says nothing), the cursor's, for a move.
    const bool passable = it->message == WM_SETCURSOR || (!move && it->message == WM_MOUSEMOVE);
    if (!passable) return false;
  }
  return false;
}

}  // namespace

void PostHostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = ProcessWindow();
  if (LookupWindow(window) && !Folded(window, message, wParam, lParam)) Post(window, message, wParam, lParam);
}

void GatherInput(int timeout_ms) {
  TakeSignal();
  video::ActiveOutput().PumpEvents(Current().posted.empty() && !Current().quit_pending ? timeout_ms : 0);
  TakeSignal();
}

}  // namespace user

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !user::LookupWindow(window)) return FALSE;
  user::Post(window, message, wParam, lParam);
  return TRUE;
}

void WINAPI PostQuitMessage(int exit_code) {
  auto& queue = user::Current();
  queue.quit_pending = true;
  queue.quit_code = exit_code;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT min, UINT max, UINT remove) {
  user::GatherInput(0);
  return user::Take(msg, window, min, max, (remove & PM_REMOVE) != 0);
}

// Waits, without spinning, until a message arrives; 0 for WM_QUIT.
BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT min, UINT max) {
  if (!msg) return -1;
  while (!user::Take(msg, window, min, max, true)) user::GatherInput(-1);
  return msg->message != WM_QUIT;
}

// Key presses that stand for a character also post WM_CHAR (WM_SYSCHAR with Alt).
BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const WPARAM key = msg->wParam;
  WPARAM character = 0;
  if (key >= 'A' && key <= 'Z') character = key - 'A' + 'a';
  else if ((key >= '0' && key <= '9') || key == VK_SPACE || key == VK_RETURN || key == VK_ESCAPE || key == VK_BACK ||
           key == VK_TAB)
    character = key;
  if (!character) return FALSE;
  user::Post(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, character, msg->lParam);
  return TRUE;
}
