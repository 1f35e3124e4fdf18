// The two text scrollers. Each keeps its visible line in a 640x32 strip and, once a
// frame, feeds one pixel column of the current glyph in at the right, shifts the strip
// one pixel left onto itself and lays it over the frame with the colour key. The line
// is never redrawn from glyphs: the strip is its memory.
#include "effects/scroller.h"

#include <windows.h>

#include "display/surfaces.h"

namespace {

// "n" is missing from the alphabet, and the two spaces after the "z" are meant.
const unsigned char BottomText[] = "this is a test: abcdefghijklmopqrstuvwxyz  !'(),- 0123456789. wrap! ";
const unsigned char TopText[] = "    one that the marquee just couldn't match                        ";

constexpr int32_t GlyphSize = 32;
constexpr int32_t SheetRows = 6;  // cells per column of the glyph sheet
constexpr int32_t FetchNext = GlyphSize;
constexpr LONG StripLastColumn = 638;  // column 639 of a strip is never filled nor drawn
constexpr LONG StripRows = 31;         // row 31 of a cell holds only the tail of ","

// The characters that have a glyph, in ascending order of their codes. The m-th of
// them (from 1) sits in cell m, counted down each column of the sheet from the blank
// cell 0, which stands for every other byte.
constexpr char GlyphCharacters[] = "!'(),-.0123456789:?abcdefghijklmnopqrstuvwxyz";
static_assert(sizeof GlyphCharacters - 1 == 45);

struct CellTable {
  uint8_t cell[256];
};

constexpr CellTable BuildCellTable() {
  CellTable table{};
  for (int m = 1; GlyphCharacters[m - 1] != 0; ++m) {
    table.cell[static_cast<unsigned char>(GlyphCharacters[m - 1])] = static_cast<uint8_t>(m);
  }
  return table;
}

constexpr CellTable Cells = BuildCellTable();

}  // namespace

// The cursors point at their texts from the moment the process starts: constant
// initialisation, done before any code runs.
constinit ScrollerState BottomScroller = {BottomText, BottomText, FetchNext, 0, 0, &ScrollSurface1, 440};
constinit ScrollerState TopScroller = {TopText, TopText, FetchNext, 0, 0, &ScrollSurface2, 8};

void LookupGlyph(unsigned char character, int32_t* column, int32_t* row) {
  const int32_t cell = Cells.cell[character];
  *column = cell / SheetRows;
  *row = cell % SheetRows;
}

void StepScroller(ScrollerState* scroller) {
  int32_t k = scroller->ColumnCounter;
  if (k == FetchNext) {
    unsigned char character = *scroller->TextCursor;
    if (character == 0) {
      // The first character follows the last directly: the end costs no frame.
      scroller->TextCursor = scroller->TextStart;
      character = *scroller->TextCursor;
    }
    // An empty text keeps its cursor on the terminator and scrolls blank cells.
    if (character != 0) ++scroller->TextCursor;
    int32_t column;
    int32_t row;
    LookupGlyph(character, &column, &row);
    scroller->GlyphX = GlyphSize * column;
    scroller->GlyphY = GlyphSize * row;
    k = 0;
  }
  scroller->ColumnCounter = k + 1;

  LPDIRECTDRAWSURFACE strip = *scroller->Strip;
  // One column of the glyph, opaque, into the strip's last visible column.
  RECT column_target = {StripLastColumn, 0, StripLastColumn + 1, StripRows};
  RECT column_source = {scroller->GlyphX + k, scroller->GlyphY, scroller->GlyphX + k + 1, scroller->GlyphY + StripRows};
  strip->Blt(&column_target, FontSurface, &column_source, DDBLT_WAIT, nullptr);
  // The strip onto itself, one pixel left; column 638 keeps the new column, so it now
  // stands in 637 and 638 and leaves one column later.
  RECT shift_target = {0, 0, StripLastColumn, StripRows};
  RECT shift_source = {1, 0, StripLastColumn + 1, StripRows};
  strip->Blt(&shift_target, strip, &shift_source, DDBLT_WAIT, nullptr);
  // The whole line over this frame's grid and sprite; the glyphs' background is keyed.
  RECT line = {0, 0, StripLastColumn + 1, StripRows};
  VideoBuffer->BltFast(0, scroller->ScreenRow, strip, &line, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}
