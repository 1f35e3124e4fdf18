// The text scrollers: the glyph lookup, the texts and their start, the three blits of
// a step, and what the strip and the screen hold after any number of steps, against
// the model of tests/support/scroller_model.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "display/colour_fill.h"
#include "display/surfaces.h"
#include "effects/scroller.h"
#include "recording/recording_surface.h"
#include "support/effect_surfaces.h"
#include "support/frame_model.h"
#include "support/scroller_model.h"

namespace {

using testing_support::EffectSurfaces;
using testing_support::RecordingSurface;
using testing_support::SurfaceCall;

// Taken while the process starts, before any test can step the scrollers.
const ScrollerState StartOfBottom = BottomScroller;
const ScrollerState StartOfTop = TopScroller;

const unsigned char* Bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.c_str()); }

// A fresh scroller on the given text, as the process starts one.
ScrollerState FreshScroller(const unsigned char* text, LPDIRECTDRAWSURFACE* strip, int32_t screen_row) {
  return {text, text, 32, 0, 0, strip, screen_row};
}

TEST(LookupGlyph, EveryByteGivesTheCellOfTheSheetLayout) {
  int with_glyph = 0;
  for (int value = 0; value < 256; ++value) {
    const unsigned char character = static_cast<unsigned char>(value);
    int32_t column = -1;
    int32_t row = -1;
    LookupGlyph(character, &column, &row);
    const scroller_model::Cell want = scroller_model::CellOf(character);
    EXPECT_EQ(column, want.column) << "byte " << value;
    EXPECT_EQ(row, want.row) << "byte " << value;
    if (want.column != 0 || want.row != 0) ++with_glyph;
  }
  EXPECT_EQ(with_glyph, 45);
}

TEST(LookupGlyph, CellsNamedByTheLayout) {
  struct Case {
    unsigned char character;
    int32_t column;
    int32_t row;
  };
  const Case cases[] = {
      {'t', 6, 3}, {'o', 5, 4}, {'!', 0, 1}, {',', 0, 5}, {'-', 1, 0}, {'3', 1, 5}, {'9', 2, 5},
      {':', 3, 0}, {'?', 3, 1}, {'a', 3, 2}, {'z', 7, 3}, {' ', 0, 0}, {'A', 0, 0}, {'T', 0, 0},
      {'&', 0, 0}, {'"', 0, 0}, {0, 0, 0},   {128, 0, 0}, {255, 0, 0}, {'{', 0, 0}, {'`', 0, 0},
  };
  for (const Case& c : cases) {
    int32_t column = -1;
    int32_t row = -1;
    LookupGlyph(c.character, &column, &row);
    EXPECT_EQ(column, c.column) << "character " << int(c.character);
    EXPECT_EQ(row, c.row) << "character " << int(c.character);
  }
}

TEST(Scrollers, StartOnTheirTextsBeforeAnyCodeRuns) {
  struct Case {
    const char* name;
    const ScrollerState& start;
    const std::string& text;
    LPDIRECTDRAWSURFACE* strip;
    int32_t screen_row;
  };
  const Case cases[] = {
      {"bottom", StartOfBottom, scroller_model::BottomText, &ScrollSurface1, 440},
      {"top", StartOfTop, scroller_model::TopText, &ScrollSurface2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.start.TextStart, nullptr);
    EXPECT_EQ(reinterpret_cast<const char*>(c.start.TextStart), c.text);
    EXPECT_EQ(c.text.size(), 68u);
    EXPECT_EQ(c.start.TextCursor, c.start.TextStart);
    EXPECT_EQ(c.start.ColumnCounter, 32);
    EXPECT_EQ(c.start.GlyphX, 0);
    EXPECT_EQ(c.start.GlyphY, 0);
    EXPECT_EQ(c.start.Strip, c.strip);
    EXPECT_EQ(c.start.ScreenRow, c.screen_row);
  }
  // The live records keep their texts and surfaces whatever has run.
  EXPECT_EQ(BottomScroller.TextStart, StartOfBottom.TextStart);
  EXPECT_EQ(TopScroller.TextStart, StartOfTop.TextStart);
}

bool SameRect(const std::optional<RECT>& a, const RECT& b) {
  return a && a->left == b.left && a->top == b.top && a->right == b.right && a->bottom == b.bottom;
}

// The scroller's surfaces behind recording stand-ins, one log for all three.
class ScrollerBlits : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(surfaces_.ok());
    strip_.emplace("strip", ScrollSurface1, &log_);
    font_.emplace("font", FontSurface, &log_);
    video_.emplace("video", VideoBuffer, &log_);
    strip_variable_ = &*strip_;
    FontSurface = &*font_;
    VideoBuffer = &*video_;
  }

  static void ExpectStripBlt(const SurfaceCall& call, const RECT& dest, const char* source, const RECT& source_rect) {
    EXPECT_EQ(call.surface, "strip");
    EXPECT_EQ(call.method, SurfaceCall::Method::Blt);
    EXPECT_TRUE(SameRect(call.dest, dest));
    EXPECT_EQ(call.source, source);
    EXPECT_TRUE(SameRect(call.source_rect, source_rect));
    EXPECT_EQ(call.flags, DWORD{DDBLT_WAIT});
    EXPECT_FALSE(call.fx.has_value());
    EXPECT_EQ(call.result, DD_OK);
  }

  // One step's blits: the column copy, the shift, the draw.
  void ExpectStep(int32_t glyph_x, int32_t glyph_y, int32_t k, int32_t screen_row) {
    ASSERT_EQ(log_.size(), 3u);
    // The column copy, then the shift of the strip onto itself: opaque, waiting.
    ExpectStripBlt(log_[0], RECT{638, 0, 639, 31}, "font", RECT{glyph_x + k, glyph_y, glyph_x + k + 1, glyph_y + 31});
    ExpectStripBlt(log_[1], RECT{0, 0, 638, 31}, "strip", RECT{1, 0, 639, 31});

    const SurfaceCall& draw = log_[2];
    EXPECT_EQ(draw.surface, "video");
    EXPECT_EQ(draw.method, SurfaceCall::Method::BltFast);
    EXPECT_EQ(draw.x, 0u);
    EXPECT_EQ(draw.y, static_cast<DWORD>(screen_row));
    EXPECT_EQ(draw.source, "strip");
    EXPECT_TRUE(SameRect(draw.source_rect, RECT{0, 0, 639, 31}));
    EXPECT_EQ(draw.flags, DWORD{DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT});
    EXPECT_EQ(draw.result, DD_OK);
  }

  EffectSurfaces surfaces_;
  std::vector<SurfaceCall> log_;
  std::optional<RecordingSurface> strip_;
  std::optional<RecordingSurface> font_;
  std::optional<RecordingSurface> video_;
  LPDIRECTDRAWSURFACE strip_variable_ = nullptr;
};

// The three blits of a step, in their order, with their rectangles and flags.
TEST_F(ScrollerBlits, CopyAColumnShiftTheStripAndDrawItKeyed) {
  ScrollerState scroller = FreshScroller(Bytes(scroller_model::BottomText), &strip_variable_, 440);
  struct Step {
    int steps_before;      // steps taken, unrecorded, before this one
    int32_t glyph_column;  // k: the cell column copied
    int32_t glyph_x;       // "t" is in cell column 6, row 3; "h" in 4, 3
    int32_t glyph_y;
  };
  const Step steps[] = {{0, 0, 192, 96}, {0, 1, 192, 96}, {29, 31, 192, 96}, {0, 0, 128, 96}, {0, 1, 128, 96}};
  for (const Step& s : steps) {
    for (int i = 0; i < s.steps_before; ++i) StepScroller(&scroller);
    log_.clear();
    StepScroller(&scroller);
    SCOPED_TRACE("glyph x " + std::to_string(s.glyph_x) + ", column " + std::to_string(s.glyph_column));
    ExpectStep(s.glyph_x, s.glyph_y, s.glyph_column, 440);
  }
}

// An empty text feeds blank cells for ever: the cursor stays on the terminator, the
// byte behind it is never read, and every step still makes its three blits.
TEST_F(ScrollerBlits, EmptyTextScrollsBlankCellsWithoutReadingPastItsEnd) {
  const unsigned char text[] = {0, 't', 'h', 0};
  ScrollerState scroller = FreshScroller(text, &strip_variable_, 8);
  for (int step = 1; step <= 100; ++step) {
    log_.clear();
    StepScroller(&scroller);
    SCOPED_TRACE("step " + std::to_string(step));
    EXPECT_EQ(scroller.TextStart, text);
    ASSERT_EQ(scroller.TextCursor, text);
    EXPECT_EQ(scroller.ColumnCounter, (step - 1) % 32 + 1);
    ExpectStep(0, 0, (step - 1) % 32, 8);
  }
}

// A glyph sheet in which every column of every cell is told apart by its first two
// rows (x, then the cell row), with all 256 values, ColourKey among them, below.
uint8_t SheetPixel(int32_t x, int32_t y) {
  const int32_t cell_row = y / 32;
  switch (y % 32) {
    case 0: return static_cast<uint8_t>(x);
    case 1: return static_cast<uint8_t>(cell_row * 8 + x / 256 + 100);
    default: return static_cast<uint8_t>(x * 7 + y * 13);
  }
}

uint8_t ScreenBackground(int32_t x, int32_t y) { return static_cast<uint8_t>((x ^ y) & 0x80 ? 255 : 0); }

constexpr uint8_t NeverWritten = 0xEE;

struct StripCase {
  const char* name;
  bool top;
  int64_t steps;
};

void PrintTo(const StripCase& c, std::ostream* os) {
  *os << (c.top ? "top" : "bottom") << " after " << c.steps << " steps";
}

class StripAfterSteps : public testing::TestWithParam<StripCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(surfaces_.ok());
    testing_support::PaintSurfacePixels(FontSurface, SheetPixel);
    // As set-up leaves a strip: the key over 639x31, the last column and row as made
    // (marked here so that a write there shows).
    for (LPDIRECTDRAWSURFACE strip : {ScrollSurface1, ScrollSurface2}) {
      testing_support::FillSurfacePixels(strip, NeverWritten);
      ASSERT_EQ(ColourFill(strip, ColourKey, 0, 0, 639, 31), DD_OK);
    }
  }

  EffectSurfaces surfaces_;
};

TEST_P(StripAfterSteps, HoldsTheGlyphColumnsTheModelSays) {
  const StripCase& c = GetParam();
  const std::string& text = c.top ? scroller_model::TopText : scroller_model::BottomText;
  LPDIRECTDRAWSURFACE* strip_variable = c.top ? &ScrollSurface2 : &ScrollSurface1;
  const int32_t screen_row = c.top ? 8 : 440;
  ScrollerState scroller = FreshScroller(Bytes(text), strip_variable, screen_row);

  for (int64_t step = 1; step < c.steps; ++step) StepScroller(&scroller);
  testing_support::PaintSurfacePixels(VideoBuffer, ScreenBackground);
  StepScroller(&scroller);

  const scroller_model::CursorState state = scroller_model::StateAfter(text, c.steps);
  EXPECT_EQ(scroller.TextCursor - scroller.TextStart, state.cursor_offset);
  EXPECT_EQ(scroller.ColumnCounter, state.column_counter);
  EXPECT_EQ(scroller.GlyphX, state.glyph_x);
  EXPECT_EQ(scroller.GlyphY, state.glyph_y);

  const std::vector<uint8_t> strip = testing_support::SurfacePixels(*strip_variable);
  const std::vector<uint8_t> screen = testing_support::SurfacePixels(VideoBuffer);
  int mismatches = 0;
  for (int32_t x = 0; x < 640; ++x) {
    const scroller_model::StripColumn column = scroller_model::ColumnAfter(text, c.steps, x < 639 ? x : 638);
    for (int32_t y = 0; y < 32; ++y) {
      uint8_t want;
      if (x == 639 || y == 31) {
        want = NeverWritten;
      } else if (column.fed_at_step == 0) {
        want = static_cast<uint8_t>(ColourKey);
      } else {
        want = SheetPixel(32 * column.cell.column + column.glyph_column, 32 * column.cell.row + y);
      }
      const uint8_t got = strip[y * 640 + x];
      if (got != want && ++mismatches <= 5) {
        ADD_FAILURE() << "strip (" << x << ", " << y << ") holds " << int(got) << ", not " << int(want);
      }
      // The screen: the strip keyed over what was there, but for its last column and row.
      const int32_t screen_y = screen_row + y;
      const uint8_t screen_want = (x == 639 || y == 31 || want == ColourKey) ? ScreenBackground(x, screen_y) : want;
      const uint8_t screen_got = screen[screen_y * 640 + x];
      if (screen_got != screen_want && ++mismatches <= 5) {
        ADD_FAILURE() << "screen (" << x << ", " << screen_y << ") holds " << int(screen_got) << ", not "
                      << int(screen_want);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  // Nothing else of the screen was touched.
  for (int32_t y = 0; y < 480; ++y) {
    if (y >= screen_row && y < screen_row + 31) continue;
    for (int32_t x = 0; x < 640; ++x) {
      ASSERT_EQ(screen[y * 640 + x], ScreenBackground(x, y)) << "screen (" << x << ", " << y << ")";
    }
  }
}

// Around the first frames, a character's last column and the next fetch, the line
// filling up to the left edge, the wrap at the terminating zero (68 characters of 32
// columns: 2,176 steps) and a few thousand steps in; the top text shows nothing for
// its first 128 steps and fetches "o" at the 129th.
INSTANTIATE_TEST_SUITE_P(
    Scroller, StripAfterSteps,
    testing::Values(StripCase{"bottom_1", false, 1}, StripCase{"bottom_2", false, 2}, StripCase{"bottom_3", false, 3},
                    StripCase{"bottom_32", false, 32}, StripCase{"bottom_33", false, 33},
                    StripCase{"bottom_34", false, 34}, StripCase{"bottom_638", false, 638},
                    StripCase{"bottom_639", false, 639}, StripCase{"bottom_640", false, 640},
                    StripCase{"bottom_2175", false, 2175}, StripCase{"bottom_2176", false, 2176},
                    StripCase{"bottom_2177", false, 2177}, StripCase{"bottom_2178", false, 2178},
                    StripCase{"bottom_4391", false, 4391}, StripCase{"top_1", true, 1}, StripCase{"top_128", true, 128},
                    StripCase{"top_129", true, 129}, StripCase{"top_130", true, 130}, StripCase{"top_2176", true, 2176},
                    StripCase{"top_2177", true, 2177}, StripCase{"top_3000", true, 3000}),
    [](const testing::TestParamInfo<StripCase>& param_info) { return std::string(param_info.param.name); });

// ---- On the real executable ----

// Frames captured headless, each against the whole composed frame: both strips,
// columns 0 to 638 of rows 440 to 470 and 8 to 38, keyed over the grid and the logo;
// column 639 and rows 471 and 39 as the grid and the logo left them. Around the start,
// the top text's blank first 128 frames, the line reaching the left edge, the bottom
// strip over the logo (frame 508) and the wrap of both texts at 2,176.
TEST(ScrollersOnTheExecutable, CapturedFramesShowBothStripsKeyedOverGridAndLogo) {
  frame_model::Artwork artwork;
  ASSERT_TRUE(frame_model::LoadArtwork(&artwork));
  const std::vector<frame_model::Captured> captured =
      frame_model::CaptureAndCompare(artwork, {1, 2, 32, 33, 128, 129, 130, 508, 638, 639, 640, 2176, 2177, 3000});
  ASSERT_EQ(captured.size(), 14u);
  for (const frame_model::Captured& c : captured) {
    const uint64_t frame = c.frame;
    SCOPED_TRACE("frame " + std::to_string(frame));
    // Where the strips' glyphs stand, the frame shows them; the model has them there.
    int strip_pixels[2] = {0, 0};
    for (frame_model::Layer layer : c.want.layers) {
      if (layer == frame_model::Layer::BottomStrip) ++strip_pixels[0];
      if (layer == frame_model::Layer::TopStrip) ++strip_pixels[1];
    }
    if (frame >= 640) {
      EXPECT_GT(strip_pixels[0], 2000);
    }
    // The top text's four leading spaces, and its 24 trailing ones filling the line
    // as it wraps; in between its letters show.
    if (frame <= 129 || frame == 2176 || frame == 2177) {
      EXPECT_EQ(strip_pixels[1], 0) << "only spaces in the top line";
    } else if (frame >= 640) {
      EXPECT_GT(strip_pixels[1], 2000);
    }
  }
}

}  // namespace
