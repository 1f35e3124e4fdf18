// The logo's path: 1,080 points worked out once at set-up, walked two entries a frame
// to the far end and back, the logo drawn at each with the colour key.
#include "effects/sprite.h"

#include <cmath>

#include <windows.h>

#include "display/surfaces.h"

int16_t SpritePathX[SpritePathLength];
int16_t SpritePathY[SpritePathLength];
constinit uint32_t SpritePathIndex = 0;
constinit int32_t SpritePathBackward = 0;

namespace {

constexpr int32_t SegmentLength = 360;
constexpr int32_t Segments = SpritePathLength / SegmentLength;
constexpr uint32_t LastDrawnEntry = SpritePathLength - 2;  // 1078, the last even entry

constexpr int32_t SpriteWidth = 256;
constexpr int32_t SpriteHeight = 148;
// The logo stops short of the last column and row, which stay as the grid left them.
constexpr int32_t RightLimit = 639;
constexpr int32_t BottomLimit = 479;

}  // namespace

void BuildSpritePath() {
  for (int32_t segment = 1; segment <= Segments; ++segment) {
    for (int32_t i = 0; i < SegmentLength; ++i) {
      const int32_t k = SegmentLength * (segment - 1) + i;
      // The factor is 6.28, not 2*pi: the loops end a little short of full turns, and
      // with 2*pi hundreds of entries would come out different.
      const double b = (i * 6.28) * (1.0 / 360);
      const double x = std::cos(2 * b) * 160 + 200;
      // The height grows from 0 to 119 within each segment.
      const int32_t amplitude = i / 3;
      double angle;
      if (segment == 1) {
        angle = 2 * b;  // an ellipse, twice round
      } else if (segment == 2) {
        angle = b * 0.5;  // one slow dip while x sweeps twice
      } else {
        angle = b * 4;  // a figure of eight, twice
      }
      const double y = std::sin(angle) * amplitude + 200;
      // Truncated toward zero (all values are positive), never rounded.
      SpritePathX[k] = static_cast<int16_t>(x);
      SpritePathY[k] = static_cast<int16_t>(y);
    }
  }
}

void StepSprite() {
  const int32_t x = SpritePathX[SpritePathIndex];
  const int32_t y = SpritePathY[SpritePathIndex];
  DrawSpriteClipped(SpriteSurface, x, y);
  // Each end is drawn once per turn: the index turns on reaching 1078 and 0.
  if (SpritePathBackward == 0) {
    SpritePathIndex += 2;
    if (SpritePathIndex >= LastDrawnEntry) SpritePathBackward = 1;
  } else {
    SpritePathIndex -= 2;
    if (SpritePathIndex == 0) SpritePathBackward = 0;
  }
}

void DrawSpriteClipped(LPDIRECTDRAWSURFACE source, int32_t x, int32_t y) {
  RECT part;
  if (x < 0) {
    part.left = -x;
    x = 0;
  } else {
    part.left = 0;
  }
  if (y < 0) {
    part.top = -y;
    y = 0;
  } else {
    part.top = 0;
  }
  part.right = x + SpriteWidth > RightLimit ? RightLimit - x : SpriteWidth;
  part.bottom = y + SpriteHeight > BottomLimit ? BottomLimit - y : SpriteHeight;
  // Wholly off the screen the part comes out empty or inverted, which the blit
  // refuses: nothing is drawn.
  VideoBuffer->BltFast(x, y, source, &part, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}
