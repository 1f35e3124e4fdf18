// Placeholder until the scrollers land.
#include "effects/scroller.h"

ScrollerState BottomScroller = {};
ScrollerState TopScroller = {};

void LookupGlyph(unsigned char, int32_t* column, int32_t* row) { *column = *row = 0; }
void StepScroller(ScrollerState*) {}
