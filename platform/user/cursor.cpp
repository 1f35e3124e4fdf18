// Cursors, icons and screen metrics.
#include <cstdint>

#include "kernel/resource.h"
#include "user/window_manager.h"
#include "video/output.h"

namespace {

// What cursor and icon handles point at: the system's stock arrow and application
// icon (both number 32512), and the icon groups found in the executable's resources.
struct StockObject {
  uint16_t id;
};
StockObject stock_arrow{32512}, stock_application_icon{32512};
StockObject icons[16];  // one for each icon group asked for, by identifier

HCURSOR current_cursor = reinterpret_cast<HCURSOR>(&stock_arrow);
int cursor_count = 0;  // ShowCursor's display counter

}  // namespace

uint16_t user::IconGroupOf(HICON icon) {
  for (const StockObject& group : icons) {
    if (icon == reinterpret_cast<const void*>(&group)) return group.id;
  }
  return 0;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (instance || name != IDC_ARROW) return nullptr;  // the executable holds no cursors
  return reinterpret_cast<HCURSOR>(&stock_arrow);
}

// With a null instance, the stock application icon; otherwise an icon group of the
// executable with that integer identifier, or null when it has none.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (!instance) return name == IDI_APPLICATION ? reinterpret_cast<HICON>(&stock_application_icon) : nullptr;
  if (!IS_INTRESOURCE(name) || !kernel::IsOwnModule(instance)) return nullptr;
  if (!kernel::FindResourceRecord(name, RT_GROUP_ICON)) return nullptr;
  const auto id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
  for (StockObject& icon : icons) {
    if (icon.id == 0) icon.id = id;
    if (icon.id == id) return reinterpret_cast<HICON>(&icon);
  }
  return nullptr;
}

// A null cursor hides the pointer over the window.
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  HCURSOR previous = current_cursor;
  current_cursor = cursor;
  video::ActiveOutput().CursorVisible(cursor != nullptr && cursor_count >= 0);
  return previous;
}

int WINAPI ShowCursor(BOOL show) {
  cursor_count += show ? 1 : -1;
  video::ActiveOutput().CursorVisible(current_cursor != nullptr && cursor_count >= 0);
  return cursor_count;
}

int WINAPI GetSystemMetrics(int index) {
  int width = 0, height = 0;
  video::ActiveOutput().ScreenSize(&width, &height);
  if (index == SM_CXSCREEN) return width;
  if (index == SM_CYSCREEN) return height;
  return 0;
}
