// The logo on its looping path: the path and its step.
#pragma once

#include <cstdint>

#include <ddraw.h>

constexpr int SpritePathLength = 1080;
extern int16_t SpritePathX[SpritePathLength];
extern int16_t SpritePathY[SpritePathLength];
extern uint32_t SpritePathIndex;    // the entry the next StepSprite draws; always even
extern int32_t SpritePathBackward;  // 0 while the index rises, 1 while it falls

void BuildSpritePath();
void StepSprite();
void DrawSpriteClipped(LPDIRECTDRAWSURFACE source, int32_t x, int32_t y);
