#pragma once

#include <cstdint>

#include <ddraw.h>

extern int32_t GridHeight;     // N: the pattern row copied and the cell size; 199 at start
extern int32_t GridShrinking;  // 1 while N falls, 0 while it rises

// Draws the dash pattern into PatternSurface with GDI, once, at set-up.
void DrawPattern();
// Fills all of VideoBuffer with one palette index.
HRESULT ClearVideoBuffer(DWORD colour);
// Draws the grid for the current N into VideoBuffer and moves N on; returns the block count.
int32_t StepGrid();
int32_t BandDoublings(int32_t a, int32_t* remainder);
int32_t BlockDoublings(int32_t a, int32_t* remainder);
