// Placeholder until the sprite path lands.
#include "effects/sprite.h"

int16_t SpritePathX[SpritePathLength];
int16_t SpritePathY[SpritePathLength];
uint32_t SpritePathIndex = 0;
int32_t SpritePathBackward = 0;

void BuildSpritePath() {}
void StepSprite() {}
void DrawSpriteClipped(LPDIRECTDRAWSURFACE, int32_t, int32_t) {}
