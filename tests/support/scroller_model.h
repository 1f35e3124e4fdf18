// What a scroller's strip must hold, worked out from the timing of the scrollers
// alone: every character takes 32 steps, one glyph column a step, and the column fed
// in at step t stands in strip column 637 - (s - t) after s steps (and in 638 as well
// while t = s). Nothing here runs a blit.
#pragma once

#include <cstdint>
#include <string>

namespace scroller_model {

// The texts as they must stand, "n" missing and the spaces as they are.
extern const std::string BottomText;
extern const std::string TopText;

struct Cell {
  int32_t column;
  int32_t row;
};

// The character's cell, read off the glyph sheet's layout column by column; any byte
// without a glyph gives the blank cell (0, 0).
Cell CellOf(unsigned char character);

// Which glyph column stands in one strip column: the step that fed it (0: none yet,
// the strip still holds the set-up fill there), the character's place in the text
// and the column of its cell.
struct StripColumn {
  int64_t fed_at_step;
  int64_t character_index;
  int32_t glyph_column;
  Cell cell;
};

// Strip column 0 to 638 after the given number of steps over the text.
StripColumn ColumnAfter(const std::string& text, int64_t steps, int32_t strip_column);

// The scroller's record after the given number of steps (steps >= 1): where the
// cursor stands in the text, the column counter and the glyph's cell origin.
struct CursorState {
  int64_t cursor_offset;
  int32_t column_counter;
  int32_t glyph_x;
  int32_t glyph_y;
};
CursorState StateAfter(const std::string& text, int64_t steps);

}  // namespace scroller_model
