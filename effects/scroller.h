// The two text scrollers: their state, their texts and their step.
#pragma once

#include <cstdint>

#include <ddraw.h>

// One text scroller: its text, where it is in it, and the strip that remembers the
// visible line.
struct ScrollerState {
  const unsigned char* TextStart;
  const unsigned char* TextCursor;
  int32_t ColumnCounter;       // column of the current glyph the next step copies; 32: fetch
  int32_t GlyphX;              // left column of the current glyph's cell in FontSurface
  int32_t GlyphY;              // top row of that cell
  LPDIRECTDRAWSURFACE* Strip;  // the strip surface's variable (the surface is made at set-up)
  int32_t ScreenRow;           // row of VideoBuffer where the strip's top row lands
};

extern ScrollerState BottomScroller;
extern ScrollerState TopScroller;

void LookupGlyph(unsigned char character, int32_t* column, int32_t* row);
void StepScroller(ScrollerState* scroller);
