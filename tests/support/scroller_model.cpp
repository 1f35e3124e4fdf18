#include "support/scroller_model.h"

namespace scroller_model {

const std::string BottomText = "this is a test: abcdefghijklmopqrstuvwxyz  !'(),- 0123456789. wrap! ";
const std::string TopText = "    one that the marquee just couldn't match                        ";

namespace {

// The sheet as it is laid out: each string one column of cells, top to bottom. A
// zero marks a blank cell.
const char SheetColumns[8][6] = {
    {0, '!', '\'', '(', ')', ','},  {'-', '.', '0', '1', '2', '3'}, {'4', '5', '6', '7', '8', '9'},
    {':', '?', 'a', 'b', 'c', 'd'}, {'e', 'f', 'g', 'h', 'i', 'j'}, {'k', 'l', 'm', 'n', 'o', 'p'},
    {'q', 'r', 's', 't', 'u', 'v'}, {'w', 'x', 'y', 'z', 0, 0},
};

constexpr int64_t GlyphSize = 32;
constexpr int32_t NewestColumn = 637;  // after the shift; 638 holds the same column

}  // namespace

Cell CellOf(unsigned char character) {
  if (character == 0) return {0, 0};
  for (int32_t column = 0; column < 8; ++column) {
    for (int32_t row = 0; row < 6; ++row) {
      if (static_cast<unsigned char>(SheetColumns[column][row]) == character) return {column, row};
    }
  }
  return {0, 0};
}

StripColumn ColumnAfter(const std::string& text, int64_t steps, int32_t strip_column) {
  const int64_t age = strip_column >= NewestColumn ? 0 : NewestColumn - strip_column;
  const int64_t step = steps - age;
  if (step < 1) return {0, 0, 0, {0, 0}};
  // An empty text feeds the blank cell at every step.
  const int64_t length = static_cast<int64_t>(text.size());
  const int64_t index = length == 0 ? 0 : ((step - 1) / GlyphSize) % length;
  const unsigned char character = length == 0 ? 0 : static_cast<unsigned char>(text[index]);
  return {step, index, static_cast<int32_t>((step - 1) % GlyphSize), CellOf(character)};
}

CursorState StateAfter(const std::string& text, int64_t steps) {
  const StripColumn newest = ColumnAfter(text, steps, NewestColumn);
  const int64_t cursor = text.empty() ? 0 : newest.character_index + 1;
  return {cursor, newest.glyph_column + 1, static_cast<int32_t>(GlyphSize) * newest.cell.column,
          static_cast<int32_t>(GlyphSize) * newest.cell.row};
}

}  // namespace scroller_model
