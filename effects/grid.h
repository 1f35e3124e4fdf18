// The stretched grid background: its dash pattern and its step.
#pragma once

#include <cstdint>

#include <ddraw.h>

extern int32_t GridHeight;     // N: the pattern row copied and the cell size; 199 at start
extern int32_t GridShrinking;  // 1 while N falls, 0 while it rises

// 1, 2, 4, ..., 1024: the heights the band and the blocks grow by.
extern const int32_t PowersOfTwo[11];

// Draws the dash pattern into PatternSurface with GDI, once, at set-up.
void DrawPattern();
// Fills all of VideoBuffer with one palette index.
HRESULT ClearVideoBuffer(DWORD colour);
// Draws the grid for the current N into VideoBuffer and moves N on; returns the block count.
int32_t StepGrid();
// For a = N: how many times the band doubles (k), and the rows it still lacks.
int32_t BandDoublings(int32_t a, int32_t* remainder);
// For a = 2N: how many blocks double the grid (n), and the rows left at the top.
int32_t BlockDoublings(int32_t a, int32_t* remainder);
