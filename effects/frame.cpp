// What a frame is: four stages drawn into VideoBuffer in a fixed order, each moving
// its animation on by one step, then the finished picture copied whole to BackBuffer.
// The flip that shows it belongs to the main loop.
#include "effects/frame.h"

#include <windows.h>

#include "display/surfaces.h"
#include "effects/grid.h"
#include "effects/scroller.h"
#include "effects/sprite.h"

void RenderFrame() {
  StepGrid();  // first: its clear also erases the previous frame
  StepSprite();
  StepScroller(&BottomScroller);
  StepScroller(&TopScroller);  // the strips lie over the grid and the sprite
  PresentVideoBuffer(VideoBuffer);
}

// No colour key: every pixel goes across, index 33 included. The wait flag makes the
// blit wait for a busy blitter instead of failing.
void PresentVideoBuffer(LPDIRECTDRAWSURFACE source) {
  RECT whole = {0, 0, 640, 480};
  BackBuffer->BltFast(0, 0, source, &whole, DDBLTFAST_WAIT);
}

void InitEffects() {
  BuildSpritePath();
  ClearVideoBuffer(0);
}
