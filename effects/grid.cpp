// The stretched grid: a screen of white rectangles that shrink and grow by one step
// per frame. The picture is never drawn pixel by pixel: row N of PatternSurface holds
// dashes N pixels long, and each frame copies that one row into VideoBuffer and
// replicates it by blits of VideoBuffer onto itself, each roughly doubling the height
// already covered.
#include "effects/grid.h"

#include <cstring>

#include <windows.h>

#include "display/surfaces.h"

int32_t GridHeight = 199;
int32_t GridShrinking = 1;

const int32_t PowersOfTwo[11] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};

namespace {

constexpr int32_t kPatternRows = 200;

// Every copy stops at column 639: the last column of the screen stays black.
void CopyRows(LONG target_top, LONG target_bottom, LPDIRECTDRAWSURFACE source_surface, LONG source_top,
              LONG source_bottom) {
  RECT target = {0, target_top, 639, target_bottom};
  RECT source = {0, source_top, 639, source_bottom};
  VideoBuffer->Blt(&target, source_surface, &source, DDBLT_WAIT, nullptr);
}

// The first entry of PowersOfTwo that is a or more; -1 when a is above them all.
int32_t FirstPowerAtLeast(int32_t a) {
  for (int32_t i = 0; i < 11; ++i) {
    if (PowersOfTwo[i] >= a) return i;
  }
  return -1;
}

// The blocks: each copies the rows from source_top down to the bottom onto the rows
// just above source_top, at most n of them and only while the target stays on the
// screen. Returns source_top after the last block; *complete_from gets the first row
// that then holds its final content. With issue false nothing is copied: the
// rectangles are only worked out.
//
// Laid down as the grid was designed, the source grows each time only by the height
// of the block before last (P, P, 2P, 4P, ... on top of P), so it lags behind the rows
// already covered. doubling takes all the covered rows as the next source instead.
int32_t LayBlocks(int32_t p, int32_t n, bool doubling, bool issue, int32_t* complete_from) {
  LONG source_top = 480 - p;
  LONG target_top = 480 - 2 * p;
  LONG target_bottom = 480 - p;
  int32_t prev = p;
  int32_t next = p;
  *complete_from = source_top;
  for (int32_t i = 0; i < n && target_top >= 0; ++i) {
    if (issue) CopyRows(target_top, target_bottom, VideoBuffer, source_top, 480);
    *complete_from = target_top;
    source_top = doubling ? target_top : source_top - prev;
    target_bottom = source_top;
    target_top = 2 * source_top - 480;
    prev = next;
    next = 2 * next;
  }
  return source_top;
}

}  // namespace

void DrawPattern() {
  HPEN pen = CreatePen(PS_SOLID, 1, 0x00FFFFFF);
  HDC dc = nullptr;  // stays null if GetDC fails: every line below then draws nothing
  PatternSurface->GetDC(&dc);
  SelectObject(dc, pen);
  // Row i: dashes i pixels long with i + 2 black pixels between them, counted from
  // the right edge. LineTo leaves out its end point, so each dash colours columns
  // x - i + 1 to x; row 0 gets none. The last dashes may lie wholly left of column
  // 0 and are clipped away.
  for (int32_t i = 0; i < kPatternRows; ++i) {
    const int32_t spacing = 2 + 2 * i;
    for (int32_t x = 639; x > -i - 2; x -= spacing) {
      MoveToEx(dc, x, i, nullptr);
      LineTo(dc, x - i, i);
    }
  }
  PatternSurface->ReleaseDC(dc);
  DeleteObject(pen);
}

HRESULT ClearVideoBuffer(DWORD colour) {
  DDBLTFX fx;
  std::memset(&fx, 0, sizeof fx);
  fx.dwSize = sizeof fx;
  fx.dwFillColor = colour;
  return VideoBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

int32_t BandDoublings(int32_t a, int32_t* remainder) {
  *remainder = 0;
  if (a <= 1) return 0;
  const int32_t i = FirstPowerAtLeast(a);
  if (i < 0) return 0;
  *remainder = a - PowersOfTwo[i - 1];
  return i - 1;
}

int32_t BlockDoublings(int32_t a, int32_t* remainder) {
  *remainder = 0;
  if (a <= 1) return 0;
  const int32_t i = FirstPowerAtLeast(a);
  if (i < 0) return 0;
  // A block may be as tall as the largest power below a; none reaches 480 rows.
  int32_t j = 0;
  for (int32_t e = i - 1; e < 11 && PowersOfTwo[e] < 480; ++e) ++j;
  *remainder = 480 - (j - 1) * a;
  return j - 1;
}

int32_t StepGrid() {
  const int32_t N = GridHeight;
  ClearVideoBuffer(0);

  // The band: pattern row N on rows 478 - N to 478. Row 478, not 479, takes the
  // pattern row, so that the bottom row of the screen stays black like the last
  // column. The band grows upward from it by copies of 1, 1, 2, 4, ... rows.
  int32_t r;
  const int32_t k = BandDoublings(N, &r);
  CopyRows(478, 479, PatternSurface, N, N + 1);
  LONG source_top = 478;
  LONG source_bottom = 479;
  LONG target_top = 477;
  LONG target_bottom = 478;
  int32_t prev = 0;
  int32_t next = 1;
  for (int32_t j = 0; j < k; ++j) {
    CopyRows(target_top, target_bottom, VideoBuffer, source_top, source_bottom);
    source_top -= prev;
    prev = next;
    next = 2 * next;
    target_bottom = source_top - 1;
    target_top = 2 * source_top - 480;
  }
  if (N != 1) CopyRows(target_top, target_bottom, VideoBuffer, source_top, source_bottom);
  if (r != 0) CopyRows(target_top - r, target_top, VideoBuffer, 479 - r, 479);

  // The blocks: one period of the grid is the 2N rows from 480 - 2N down, the band
  // and the black rows above it, row 479 included. Blocks of whole periods are copied
  // upward, and the last copy fills the rows left at the top from the bottom of the
  // screen, 480 - T rows further down, a whole number of periods.
  const int32_t P = 2 * N;
  int32_t r2;
  const int32_t n = BlockDoublings(P, &r2);
  int32_t complete_from;
  int32_t T = LayBlocks(P, n, false, false, &complete_from);
  // For N = 3, 5, 6, 9 to 12, 17 to 21, 33 and 34 those blocks stop below 480 - T, the
  // first row the last copy reads, which would carry cleared rows up as a black band
  // at the top of the screen. Those frames double the blocks instead: as many copies,
  // and the whole screen covered.
  const bool doubling = complete_from > 480 - T;
  T = LayBlocks(P, n, doubling, true, &complete_from);
  if (r2 != 0) CopyRows(0, T, VideoBuffer, 480 - T, 480);  // empty for N = 120: already complete

  if (GridShrinking == 1) {
    GridHeight = N - 1;
    if (GridHeight <= 1) GridShrinking = 0;
  } else {
    GridHeight = N + 1;
    if (GridHeight >= 198) GridShrinking = 1;
  }
  return n;
}
