// Lines in the layer's GDI: MoveToEx sets a context's current position, LineTo draws
// from it with the selected pen, one pixel wide, up to but not including the end
// point, and clips to the context's target.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gdi/colour.h"
#include "gdi/pen.h"

namespace {

// Device coordinates are 27-bit signed numbers, as in GDI; a line past that fails.
constexpr int64_t kCoordinateLimit = int64_t{1} << 27;

bool InDeviceSpace(POINT p) { return std::llabs(p.x) < kCoordinateLimit && std::llabs(p.y) < kCoordinateLimit; }

// Pixel t of the line (0 <= t < steps, steps = the larger of |dx| and |dy|) lies t
// steps along the major axis and round(t * minor / major) along the other, halves
// rounded away from the start. Only the t whose major coordinate falls inside the
// target are visited, so a line far off the target costs nothing.
void DrawLine(const gdi::PixelTarget& target, POINT from, POINT to, BYTE index) {
  if (!target.pixels || target.width <= 0 || target.height <= 0) return;
  const int64_t dx = int64_t{to.x} - from.x;
  const int64_t dy = int64_t{to.y} - from.y;
  if (dy == 0) {  // a row: one span
    const int64_t first = dx > 0 ? from.x : int64_t{to.x} + 1;
    const int64_t last = dx > 0 ? int64_t{to.x} - 1 : from.x;
    if (from.y < 0 || from.y >= target.height) return;
    const int64_t left = std::max<int64_t>(first, 0);
    const int64_t right = std::min<int64_t>(last, target.width - 1);
    if (left > right) return;
    std::memset(target.pixels + int64_t{from.y} * target.pitch + left, index, static_cast<size_t>(right - left + 1));
    return;
  }
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const int64_t major_length = x_major ? std::llabs(dx) : std::llabs(dy);
  const int64_t minor_length = x_major ? std::llabs(dy) : std::llabs(dx);
  const int64_t major_start = x_major ? from.x : from.y;
  const int64_t minor_start = x_major ? from.y : from.x;
  const int64_t major_step = (x_major ? dx : dy) > 0 ? 1 : -1;
  const int64_t minor_step = (x_major ? dy : dx) > 0 ? 1 : -1;
  const int64_t major_limit = x_major ? target.width : target.height;
  const int64_t minor_limit = x_major ? target.height : target.width;
  int64_t t_first, t_end;  // the t whose major coordinate lies in [0, major_limit)
  if (major_step > 0) {
    t_first = std::max<int64_t>(0, -major_start);
    t_end = std::min<int64_t>(major_length, major_limit - major_start);
  } else {
    t_first = std::max<int64_t>(0, major_start - major_limit + 1);
    t_end = std::min<int64_t>(major_length, major_start + 1);
  }
  for (int64_t t = t_first; t < t_end; ++t) {
    const int64_t major = major_start + major_step * t;
    const int64_t minor = minor_start + minor_step * ((2 * t * minor_length + major_length) / (2 * major_length));
    if (minor < 0 || minor >= minor_limit) continue;
    const int64_t x = x_major ? major : minor;
    const int64_t y = x_major ? minor : major;
    target.pixels[y * target.pitch + x] = index;
  }
}

}  // namespace

// The new current position; the old one into *previous when it is given. FALSE for
// a handle that is no device context.
BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
  gdi::DeviceContext* dc = gdi::LookupDC(handle);
  if (!dc) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

// Draws with the selected pen (the stock black pen when none is selected) in the
// target's index nearest to the pen's colour, then moves the current position to the
// end point. FALSE, drawing nothing, for a handle that is no device context or an end
// point outside the 27-bit device space.
BOOL WINAPI LineTo(HDC handle, int x, int y) {
  gdi::DeviceContext* dc = gdi::LookupDC(handle);
  const POINT end{x, y};
  if (!dc || !InDeviceSpace(end) || !InDeviceSpace(dc->position)) return FALSE;
  const auto* pen = static_cast<const gdi::Pen*>(dc->pen);
  const int style = pen ? pen->style : PS_SOLID;
  const COLORREF colour = pen ? pen->colour : RGB(0, 0, 0);
  if (style != PS_NULL) DrawLine(dc->target, dc->position, end, gdi::NearestIndex(dc->palette, colour));
  dc->position = end;
  return TRUE;
}
