// Window classes and windows: RegisterClassA, CreateWindowExA, ShowWindow,
// DestroyWindow, SendMessageA, DispatchMessageA and DefWindowProcA.
#include <strings.h>

#include <map>
#include <memory>
#include <vector>

#include "user/host.h"
#include "user/window_manager.h"
#include "video/output.h"

namespace user {
namespace {

struct CaseInsensitive {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

struct State {
  std::map<std::string, WNDCLASSA, CaseInsensitive> classes;
  std::vector<std::unique_ptr<Window>> windows;  // never shrinks, so handles stay unique
  HWND process_window = nullptr;
  ATOM next_atom = 0xC000;
};

State& Current() {
  static State state;
  return state;
}

HWND HandleOf(Window* window) { return reinterpret_cast<HWND>(window); }

}  // namespace

Window* LookupWindow(HWND handle) {
  if (!handle) return nullptr;
  for (auto& window : Current().windows) {
    if (HandleOf(window.get()) == handle) return window->destroyed ? nullptr : window.get();
  }
  return nullptr;
}

HWND ProcessWindow() { return Current().process_window; }

void ResetWindowManager() { Current() = State{}; }

}  // namespace user

using user::LookupWindow;
using user::Window;

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName)) return 0;
  auto& state = user::Current();
  if (state.classes.contains(wc->lpszClassName)) return 0;  // the class already exists
  state.classes.emplace(wc->lpszClassName, *wc);
  return state.next_atom++;
}

// Creates a top-level window of a registered class. It stays hidden until
// ShowWindow; WM_NCCREATE and WM_CREATE reach its procedure first, as on Windows.
HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int, int, int, int, HWND,
                            HMENU, HINSTANCE, LPVOID) {
  if (!class_name || IS_INTRESOURCE(class_name)) return nullptr;
  auto& state = user::Current();
  const auto found = state.classes.find(class_name);
  if (found == state.classes.end()) return nullptr;
  auto window = std::make_unique<Window>();
  window->procedure = found->second.lpfnWndProc;
  window->class_name = found->first;
  window->title = title ? title : "";
  window->style = style;
  window->ex_style = ex_style;
  window->class_cursor = found->second.hCursor;
  window->class_icon = found->second.hIcon;
  HWND handle = user::HandleOf(window.get());
  state.windows.push_back(std::move(window));
  if (!state.process_window) state.process_window = handle;
  if (!SendMessageA(handle, WM_NCCREATE, 0, 0) || SendMessageA(handle, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return handle;
}

BOOL WINAPI IsWindow(HWND handle) { return LookupWindow(handle) != nullptr; }

BOOL WINAPI IsWindowVisible(HWND handle) {
  Window* window = LookupWindow(handle);
  return window && window->visible;
}

// Returns whether the window was visible before.
BOOL WINAPI ShowWindow(HWND handle, int show_command) {
  Window* window = LookupWindow(handle);
  if (!window) return FALSE;
  const bool was_visible = window->visible;
  window->visible = show_command != SW_HIDE;
  if (handle == user::ProcessWindow()) video::ActiveOutput().WindowVisible(window->visible);
  return was_visible;
}

// WM_DESTROY, then WM_NCDESTROY, then the handle is dead.
BOOL WINAPI DestroyWindow(HWND handle) {
  Window* window = LookupWindow(handle);
  if (!window) return FALSE;
  SendMessageA(handle, WM_DESTROY, 0, 0);
  SendMessageA(handle, WM_NCDESTROY, 0, 0);
  if (window->visible && handle == user::ProcessWindow()) video::ActiveOutput().WindowVisible(false);
  window->visible = false;
  window->destroyed = true;
  return TRUE;
}

// The process window while it lives: the demo's failure paths send WM_DESTROY to it.
HWND WINAPI GetActiveWindow(void) {
  HWND window = user::ProcessWindow();
  return LookupWindow(window) ? window : nullptr;
}

LRESULT WINAPI SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = LookupWindow(handle);
  if (!window) return 0;
  return window->procedure(handle, message, wParam, lParam);
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// What a window does with a message its procedure passes on: WM_CLOSE destroys it,
// Alt+F4 asks it to close, WM_SETCURSOR shows the class cursor.
LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = LookupWindow(handle);
  if (!window) return 0;
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(handle); return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4) SendMessageA(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(handle, WM_CLOSE, 0, 0);
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) SetCursor(window->class_cursor);
      return FALSE;
    default: return 0;
  }
}
