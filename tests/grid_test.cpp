// The stretched grid: the dash pattern, the doubling tables, the copies of a frame and
// the picture they make, checked against the closed forms of tests/support/grid_model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ddraw/access.h"
#include "display/colour_fill.h"
#include "display/surfaces.h"
#include "effects/grid.h"
#include "fault/fault.h"
#include "gdi/objects.h"
#include "recording/recording_surface.h"
#include "support/effect_surfaces.h"
#include "support/grid_model.h"
#include "support/indexed_png.h"
#include "support/run_quib.h"

// Every MoveToEx and LineTo of the test program passes through these (the link wraps
// the two functions), so a test can see the lines DrawPattern really asks for.
namespace {

// DrawPattern puts rows of dashes on the pattern surface, and StepGrid builds a frame from it by
// clearing VideoBuffer, copying one pattern row in, and replicating that row upwards with ever
// larger copies. The tests look at this from two sides: the pixels, compared with a separate
// model, and the calls, recorded by wrappers around the line functions and both surfaces. StepGrid
// reads the global height and direction, draws, then changes them for the next frame, so a test
// sets them before the call. The pattern must be drawn before frames are compared. The last test
// runs the whole program and compares its captured frames with the same model.
struct LineCall {
  bool move;  // MoveToEx, else LineTo
  int x;
  int y;
  bool asks_previous;
};
// Null except while a test is recording. It points to a vector local to that test, so it must be
// null again before the test returns.
std::vector<LineCall>* line_calls = nullptr;

}  // namespace

// The linker's wrap option sends calls of a symbol to __wrap_ plus its name and offers the
// original as __real_ plus its name. The symbols are the mangled C++ names, so extern "C" keeps
// them from being mangled again, and a changed parameter type would change them.
extern "C" BOOL __real__Z8MoveToExP5HDC__iiP8tagPOINT(HDC dc, int x, int y, LPPOINT previous);
extern "C" BOOL __real__Z6LineToP5HDC__ii(HDC dc, int x, int y);
extern "C" BOOL __wrap__Z8MoveToExP5HDC__iiP8tagPOINT(HDC dc, int x, int y, LPPOINT previous);
extern "C" BOOL __wrap__Z6LineToP5HDC__ii(HDC dc, int x, int y);

extern "C" BOOL __wrap__Z8MoveToExP5HDC__iiP8tagPOINT(HDC dc, int x, int y, LPPOINT previous) {
  // Recorded before the real call, so a call that fails is listed too. The real function still
  // runs, and the pattern is drawn as usual.
  if (line_calls) line_calls->push_back({true, x, y, previous != nullptr});
  return __real__Z8MoveToExP5HDC__iiP8tagPOINT(dc, x, y, previous);
}

extern "C" BOOL __wrap__Z6LineToP5HDC__ii(HDC dc, int x, int y) {
  if (line_calls) line_calls->push_back({false, x, y, false});
  return __real__Z6LineToP5HDC__ii(dc, x, y);
}

namespace {

using testing_support::EffectSurfaces;
using testing_support::RecordingSurface;
using testing_support::SurfaceCall;

// Puts recorders in place of the two global surfaces, so the effect's own calls pass through them
// to the real ones. The tests fill and read pixels through the real pointers, which leaves no
// trace in the log.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(surfaces_.ok());
    real_video_ = VideoBuffer;
    real_pattern_ = PatternSurface;
    // Both recorders write to one log, which keeps the order of calls across the two surfaces.
    video_ = std::make_unique<RecordingSurface>("VideoBuffer", real_video_, &log_);
    pattern_ = std::make_unique<RecordingSurface>("PatternSurface", real_pattern_, &log_);
    VideoBuffer = video_.get();
    PatternSurface = pattern_.get();
    // Height and direction are globals that outlive the test, so they are put back in TearDown.
    saved_height_ = GridHeight;
    saved_shrinking_ = GridShrinking;
  }

  void TearDown() override {
    // Disarms first, so that a fault a test left armed cannot hit a later one.
    fault::Arm(nullptr, 0);
    VideoBuffer = real_video_;
    PatternSurface = real_pattern_;
    GridHeight = saved_height_;
    GridShrinking = saved_shrinking_;
  }

  // One frame of the grid at height n, VideoBuffer first filled with junk so that
  // anything the frame fails to draw shows. Returns StepGrid's result.
  int32_t StepAt(int32_t n, int32_t shrinking = 1) {
    // 77 is neither the grid's black nor its white, so a pixel the frame misses cannot pass for a
    // drawn one.
    testing_support::FillSurfacePixels(real_video_, 77);
    GridHeight = n;
    GridShrinking = shrinking;
    // Drops what earlier frames or DrawPattern logged, so entry 0 is this frame's first call.
    log_.clear();
    return StepGrid();
  }

  // Declared before the recorders and so destroyed after them, which keeps the real surfaces alive
  // as long as anything wraps them.
  EffectSurfaces surfaces_;
  LPDIRECTDRAWSURFACE real_video_ = nullptr;
  LPDIRECTDRAWSURFACE real_pattern_ = nullptr;
  std::unique_ptr<RecordingSurface> video_;
  std::unique_ptr<RecordingSurface> pattern_;
  std::vector<SurfaceCall> log_;
  int32_t saved_height_ = 0;
  int32_t saved_shrinking_ = 0;
};

// ---- The pattern ----

TEST_F(GridTest, PatternHoldsDashesOfRowLengthCountedFromTheRightEdge) {
  DrawPattern();
  const std::vector<uint8_t> pattern = testing_support::SurfacePixels(real_pattern_);
  int wrong = 0;
  for (int i = 0; i < 200; ++i) {
    for (int c = 0; c < 640; ++c) {
      // The count goes up only on a mismatch, and the first five are reported, so a broken pattern
      // does not print up to 128000 failures.
      if (pattern[i * 640 + c] != grid_model::PatternPixel(c, i) && ++wrong <= 5) {
        ADD_FAILURE() << "pattern pixel (" << c << ", " << i << ") is " << int{pattern[i * 640 + c]};
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  for (int c = 0; c < 640; ++c) EXPECT_EQ(pattern[c], 0) << "row 0 holds no dash, column " << c;
  // The first dash of row i covers columns 640 - i to 639.
  EXPECT_EQ(grid_model::WhiteRuns(&pattern[5 * 640], 640).back(), (grid_model::Run{635, 639}));
  // 640 - 199 = 441, so the longest dash is 199 pixels wide.
  EXPECT_EQ(grid_model::WhiteRuns(&pattern[199 * 640], 640).back(), (grid_model::Run{441, 639}));
}

TEST_F(GridTest, PatternIsDrawnBy2088DashesFromRightEndToLeftEnd) {
  std::vector<LineCall> calls;
  line_calls = &calls;
  DrawPattern();
  line_calls = nullptr;

  // The calls must come in pairs, a MoveToEx to the right end and a LineTo to the left one.
  ASSERT_EQ(calls.size() % 2, 0u);
  const size_t dashes = calls.size() / 2;
  EXPECT_EQ(dashes, 2088u);
  // Starts one below the first row, so the check for increasing order also demands that drawing
  // begins with row 0.
  int row = -1;
  int previous_x = 0;
  std::vector<int> dashes_per_row(200, 0);
  for (size_t d = 0; d < dashes; ++d) {
    const LineCall& move = calls[2 * d];
    const LineCall& line = calls[2 * d + 1];
    SCOPED_TRACE(testing::Message() << "dash " << d << " at (" << move.x << ", " << move.y << ")");
    ASSERT_TRUE(move.move);
    ASSERT_FALSE(line.move);
    EXPECT_FALSE(move.asks_previous);
    ASSERT_GE(move.y, 0);
    ASSERT_LT(move.y, 200);
    const int i = move.y;
    EXPECT_EQ(line.y, i);
    // LineTo leaves out its end point, so going from 639 to 639 - i paints exactly i pixels,
    // columns 640 - i to 639.
    EXPECT_EQ(line.x, move.x - i) << "a dash runs i pixels to the left of its right end";
    if (i != row) {
      EXPECT_EQ(i, row + 1) << "rows are drawn in increasing order";
      EXPECT_EQ(move.x, 639) << "each row starts at the right edge";
      if (row >= 0) {
        // The next dash of the finished row would have started here, and it must be at or beyond
        // the limit that the check of move.x below sets for dashes that are drawn. Together the
        // two fix the number of dashes per row from both sides.
        EXPECT_LE(previous_x - (2 * row + 2), -row - 2) << "row " << row << " stopped early";
      }
      row = i;
    } else {
      EXPECT_EQ(move.x, previous_x - (2 * i + 2)) << "dashes of a row are 2i + 2 apart";
    }
    EXPECT_GT(move.x, -i - 2);
    previous_x = move.x;
    ++dashes_per_row[i];
  }
  EXPECT_EQ(row, 199);
  // The loop checks a row's end only when another row follows, so the last row needs its own
  // check. Its dashes are 2 * 199 + 2 = 400 apart: after -161 comes -561, which is below -201.
  EXPECT_LE(previous_x - 400, -199 - 2) << "row 199 stopped early";
  EXPECT_EQ(dashes_per_row[0], 321);  // every other column of row 0, each drawing nothing
  EXPECT_EQ(dashes_per_row[199], 3);  // at 639, 239 and -161, the last wholly left of column 0
}

TEST_F(GridTest, PatternFreesItsPenAndContext) {
  const int before = gdi::LiveObjectCount();
  DrawPattern();
  EXPECT_EQ(gdi::LiveObjectCount(), before);
  // The surface's context was given back: it can be had again.
  HDC dc = nullptr;
  // A DirectDraw surface gives out one context at a time, so this would fail if DrawPattern still
  // held it.
  ASSERT_EQ(real_pattern_->GetDC(&dc), DD_OK);
  EXPECT_EQ(real_pattern_->ReleaseDC(dc), DD_OK);
}

TEST_F(GridTest, PatternStaysBlackWhenTheSurfaceGivesNoContext) {
  // Fails the first GetDC after arming, which is the one DrawPattern makes.
  const fault::Fault no_dc{FaultOp::GetDC, 1, DDERR_CANTCREATEDC};
  fault::Arm(&no_dc, 1);
  const int before = gdi::LiveObjectCount();
  DrawPattern();
  EXPECT_EQ(gdi::LiveObjectCount(), before);
  const std::vector<uint8_t> pattern = testing_support::SurfacePixels(real_pattern_);
  EXPECT_EQ(std::count(pattern.begin(), pattern.end(), 0), 640 * 200);
}

// The set-up clears {0, 0, 639, 199} before the dashes are drawn: row 199 and column
// 639 keep what the new surface held, wherever no dash covers them.
TEST_F(GridTest, SetUpClearLeavesRow199AndColumn639AsCreated) {
  testing_support::FillSurfacePixels(real_pattern_, 7);  // stands for a new surface's content
  // Right and bottom are exclusive, so this clears columns 0 to 638 and rows 0 to 198.
  ColourFill(PatternSurface, 0, 0, 0, 639, 199);
  DrawPattern();
  const std::vector<uint8_t> pattern = testing_support::SurfacePixels(real_pattern_);
  for (int i = 0; i < 200; ++i) {
    for (int c = 0; c < 640; ++c) {
      const bool dash = grid_model::PatternPixel(c, i) == 255;
      const bool kept = (i == 199 || c == 639) && !dash;
      // Pixel (639, 0) stays 7 because row 0 has no dash, (639, 1) is 255 because a dash covers
      // it, and (440, 199) stays 7, just left of the dash that begins at 441.
      const uint8_t expected = dash ? 255 : kept ? 7 : 0;
      ASSERT_EQ(pattern[i * 640 + c], expected) << "pixel (" << c << ", " << i << ")";
    }
  }
}

// ---- The doubling tables ----

TEST(GridTables, PowersOfTwo) {
  const int32_t expected[11] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(PowersOfTwo[i], expected[i]) << "entry " << i;
}

// One expected result of the doubling functions: the count they return for a, and the remainder
// they write through the pointer.
struct Doubling {
  int32_t a;
  int32_t count;
  int32_t remainder;
};

TEST(GridTables, BandDoublingsExamples) {
  // The count is the exponent of the largest power of two strictly below a, and the remainder is
  // what is left: 199 = 128 + 71 gives 7 and 71, while 4 gives 1 and 2, not 2 and 0. Outside 2 to
  // 1024 both are 0.
  const Doubling cases[] = {{2, 0, 1},      {3, 1, 1}, {4, 1, 2}, {5, 2, 1},  {8, 2, 4},   {199, 7, 71},
                            {1024, 9, 512}, {1, 0, 0}, {0, 0, 0}, {-5, 0, 0}, {1025, 0, 0}};
  for (const Doubling& c : cases) {
    int32_t remainder = -99;  // always written
    EXPECT_EQ(BandDoublings(c.a, &remainder), c.count) << "a = " << c.a;
    EXPECT_EQ(remainder, c.remainder) << "a = " << c.a;
  }
}

TEST(GridTables, BandDoublingsIsTheLargestPowerBelow) {
  for (int32_t a = 2; a <= 1024; ++a) {
    int32_t remainder = 0;
    const int32_t k = BandDoublings(a, &remainder);
    // Both bounds together allow a single k: 2^k is below a and 2^(k + 1) is not. For a = 1024
    // that is 9, since 512 < 1024 <= 1024.
    ASSERT_LT(1 << k, a) << "a = " << a;
    ASSERT_GE(2 << k, a) << "a = " << a;
    ASSERT_EQ(remainder, a - (1 << k)) << "a = " << a;
  }
}

TEST(GridTables, BlockDoublingsExamples) {
  // The count is the number of powers of two from a up to 256, and the remainder is 480 less that
  // many times a. For 14 these are 16, 32, 64, 128 and 256, so 5 and 480 - 5 * 14 = 410.
  const Doubling cases[] = {{2, 8, 464},   {4, 7, 452},   {14, 5, 410}, {200, 1, 280}, {240, 1, 240},
                            {256, 1, 224}, {396, 0, 480}, {1, 0, 0},    {-1, 0, 0},    {2000, 0, 0}};
  for (const Doubling& c : cases) {
    int32_t remainder = -99;
    EXPECT_EQ(BlockDoublings(c.a, &remainder), c.count) << "a = " << c.a;
    EXPECT_EQ(remainder, c.remainder) << "a = " << c.a;
  }
}

TEST(GridTables, BlockDoublingsCountsPowersFromAUpTo479) {
  // Only even values up to 398, which are the doubled heights 2N for N from 1 to 199.
  for (int32_t a = 2; a <= 398; a += 2) {
    int32_t expected = 0;
    for (int32_t e = 1; e < 480; e *= 2) expected += e >= a;
    int32_t remainder = 0;
    ASSERT_EQ(BlockDoublings(a, &remainder), expected) << "a = " << a;
    ASSERT_EQ(remainder, 480 - expected * a) << "a = " << a;
    // The lowest remainder comes from a = 128 with two blocks and a = 256 with one: both leave 480
    // - 256.
    ASSERT_GE(remainder, 224);
  }
}

// ---- A frame of the grid ----

TEST_F(GridTest, EveryHeightDrawsTheGridOfTheModel) {
  // Frames take their seed row from the pattern, so it has to be there before the first one.
  DrawPattern();
  int wrong_frames = 0;
  for (int32_t n = 1; n <= 199; ++n) {
    StepAt(n);
    const std::vector<uint8_t> picture = testing_support::SurfacePixels(real_video_);
    const std::vector<uint8_t> expected = grid_model::Picture(n);
    if (picture == expected) continue;
    size_t first = 0;
    while (picture[first] == expected[first]) ++first;
    // The pictures are stored row by row, 640 bytes each, so the remainder gives the column and
    // the quotient the row.
    ADD_FAILURE() << "N = " << n << ": first wrong pixel (" << first % 640 << ", " << first / 640 << ") is "
                  << int{picture[first]} << ", not " << int{expected[first]};
    if (++wrong_frames == 5) break;
  }
}

TEST(GridModel, RowsOfTheCopyTable) {
  struct Rows {
    int n;
    std::vector<std::pair<int, int>> ranges;  // inclusive
  };
  // The rows repeat every 2N upwards from 478, N + 1 with the pattern and N - 1 black. For N =
  // 100, rows 378 to 478 hold it, 279 to 377 are black, and 178 to 278 hold it again.
  const Rows cases[] = {
      {100, {{0, 78}, {178, 278}, {378, 478}}},
      {120, {{118, 238}, {358, 478}}},
      {128, {{94, 222}, {350, 478}}},
      {198, {{0, 82}, {280, 478}}},
      {199, {{0, 80}, {279, 478}}},
  };
  for (const Rows& c : cases) {
    for (int y = 0; y < 480; ++y) {
      bool inside = false;
      for (auto [first, last] : c.ranges) inside = inside || (y >= first && y <= last);
      EXPECT_EQ(grid_model::RowHoldsPattern(c.n, y), inside) << "N = " << c.n << ", row " << y;
    }
  }
  // Height 1 does not follow the N + 1 rule: its rows simply alternate. Height 2 does, with three
  // rows drawn and one black.
  for (int y = 0; y < 480; ++y) EXPECT_EQ(grid_model::RowHoldsPattern(1, y), y % 2 == 0 && y <= 478) << y;
  for (int y = 0; y < 480; ++y) EXPECT_EQ(grid_model::RowHoldsPattern(2, y), y % 4 != 3) << y;
  // Pattern row 1 on screen: every fourth column from 3 to 635; its dash at 639 is not copied.
  const std::vector<uint8_t> picture = grid_model::Picture(1);
  // Dashes of row 1 are one pixel wide and 4 apart, counted down from 639. The copies end before
  // column 639, so 635 is the last one seen.
  for (int x = 0; x < 640; ++x) EXPECT_EQ(picture[478 * 640 + x], x % 4 == 3 && x <= 635 ? 255 : 0) << x;
}

// The rows of one expected copy, bottoms exclusive. Left and right are not stored because the
// copies share 0 and 639.
struct Copy {
  LONG target_top;
  LONG target_bottom;
  bool from_pattern;
  LONG source_top;
  LONG source_bottom;
};

struct CopySequence {
  int32_t n;
  std::vector<Copy> copies;
};

// For N = 7 the seed lands in row 478, and copies of 1, 1, 2 and 3 rows grow it to the 8 rows from
// 471. The later copies then move rows up by 14, 28, 42, 70, 126 and 238, all multiples of the
// period 14, so a target that overlaps rows already drawn writes the same content again.
const CopySequence kCopySequences[] = {
    {1,
     {{478, 479, true, 1, 2},
      {476, 478, false, 478, 480},
      {472, 476, false, 476, 480},
      {468, 474, false, 474, 480},
      {460, 470, false, 470, 480},
      {444, 462, false, 462, 480},
      {412, 446, false, 446, 480},
      {348, 414, false, 414, 480},
      {220, 350, false, 350, 480},
      {0, 222, false, 258, 480}}},
    {2,
     {{478, 479, true, 2, 3},
      {477, 478, false, 478, 479},
      {476, 477, false, 478, 479},
      {472, 476, false, 476, 480},
      {464, 472, false, 472, 480},
      {456, 468, false, 468, 480},
      {440, 460, false, 460, 480},
      {408, 444, false, 444, 480},
      {344, 412, false, 412, 480},
      {216, 348, false, 348, 480},
      {0, 220, false, 260, 480}}},
    {4,
     {{478, 479, true, 4, 5},
      {477, 478, false, 478, 479},
      {476, 477, false, 478, 479},
      {474, 476, false, 477, 479},
      {464, 472, false, 472, 480},
      {448, 464, false, 464, 480},
      {432, 456, false, 456, 480},
      {400, 440, false, 440, 480},
      {336, 408, false, 408, 480},
      {208, 344, false, 344, 480},
      {0, 216, false, 264, 480}}},
    {7,
     {{478, 479, true, 7, 8},
      {477, 478, false, 478, 479},
      {476, 477, false, 478, 479},
      {474, 476, false, 477, 479},
      {471, 474, false, 476, 479},
      {452, 466, false, 466, 480},
      {424, 452, false, 452, 480},
      {396, 438, false, 438, 480},
      {340, 410, false, 410, 480},
      {228, 354, false, 354, 480},
      {0, 242, false, 238, 480}}},
    {100,
     {{478, 479, true, 100, 101},
      {477, 478, false, 478, 479},
      {476, 477, false, 478, 479},
      {474, 476, false, 477, 479},
      {470, 474, false, 475, 479},
      {462, 470, false, 471, 479},
      {446, 462, false, 463, 479},
      {414, 446, false, 447, 479},
      {378, 414, false, 443, 479},
      {80, 280, false, 280, 480},
      {0, 80, false, 400, 480}}},
    {120,
     {{478, 479, true, 120, 121},
      {477, 478, false, 478, 479},
      {476, 477, false, 478, 479},
      {474, 476, false, 477, 479},
      {470, 474, false, 475, 479},
      {462, 470, false, 471, 479},
      {446, 462, false, 463, 479},
      {414, 446, false, 447, 479},
      {358, 414, false, 423, 479},
      {0, 240, false, 240, 480},
      {0, 0, false, 480, 480}}},
    {128,
     {{478, 479, true, 128, 129},
      {477, 478, false, 478, 479},
      {476, 477, false, 478, 479},
      {474, 476, false, 477, 479},
      {470, 474, false, 475, 479},
      {462, 470, false, 471, 479},
      {446, 462, false, 463, 479},
      {414, 446, false, 447, 479},
      {350, 414, false, 415, 479},
      {0, 224, false, 256, 480}}},
    {198,
     {{478, 479, true, 198, 199},
      {477, 478, false, 478, 479},
      {476, 477, false, 478, 479},
      {474, 476, false, 477, 479},
      {470, 474, false, 475, 479},
      {462, 470, false, 471, 479},
      {446, 462, false, 463, 479},
      {414, 446, false, 447, 479},
      {350, 414, false, 415, 479},
      {280, 350, false, 409, 479},
      {0, 84, false, 396, 480}}},
    {199,
     {{478, 479, true, 199, 200},
      {477, 478, false, 478, 479},
      {476, 477, false, 478, 479},
      {474, 476, false, 477, 479},
      {470, 474, false, 475, 479},
      {462, 470, false, 471, 479},
      {446, 462, false, 463, 479},
      {414, 446, false, 447, 479},
      {350, 414, false, 415, 479},
      {279, 350, false, 408, 479},
      {0, 82, false, 398, 480}}},
};

bool SameRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
  return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

std::string Describe(const RECT& r) {
  // Four numbers of at most 11 characters, 8 of punctuation and the terminator make 53, so the
  // text fits.
  char text[64];
  std::snprintf(text, sizeof text, "{%d, %d, %d, %d}", r.left, r.top, r.right, r.bottom);
  return text;
}

// The first call clears all of VideoBuffer to index 0 with a zeroed effects record.
void ExpectClear(const SurfaceCall& call) {
  EXPECT_EQ(call.surface, "VideoBuffer");
  EXPECT_EQ(call.method, SurfaceCall::Method::Blt);
  // A fill without a target rectangle covers the whole surface, including row 479 and column 639,
  // which the copies leave alone.
  EXPECT_FALSE(call.dest.has_value());
  EXPECT_EQ(call.source, "");
  EXPECT_FALSE(call.source_rect.has_value());
  EXPECT_EQ(call.flags, DDBLT_COLORFILL | DDBLT_WAIT);
  // Repeats the flags as a number, so a wrong value of either constant shows as well.
  EXPECT_EQ(call.flags, 0x1000400u);
  // Leaves only this helper when it fails, before the record is read; the calling test goes on.
  ASSERT_TRUE(call.fx.has_value());
  const DDBLTFX& fx = *call.fx;
  EXPECT_EQ(fx.dwSize, sizeof(DDBLTFX)) << "100 on 32-bit x86, 128 on x86-64";
  // Member by member: on x86-64 the record has padding before its pointer unions. Each
  // union is read through its widest member, the fill colour's as lpDDSPattern.
  const DWORD words[] = {fx.dwDDFX,
                         fx.dwROP,
                         fx.dwDDROP,
                         fx.dwRotationAngle,
                         fx.dwZBufferOpCode,
                         fx.dwZBufferLow,
                         fx.dwZBufferHigh,
                         fx.dwZBufferBaseDest,
                         fx.dwZDestConstBitDepth,
                         fx.dwZSrcConstBitDepth,
                         fx.dwAlphaEdgeBlendBitDepth,
                         fx.dwAlphaEdgeBlend,
                         fx.dwReserved,
                         fx.dwAlphaDestConstBitDepth,
                         fx.dwAlphaSrcConstBitDepth,
                         fx.ddckDestColorkey.dwColorSpaceLowValue,
                         fx.ddckDestColorkey.dwColorSpaceHighValue,
                         fx.ddckSrcColorkey.dwColorSpaceLowValue,
                         fx.ddckSrcColorkey.dwColorSpaceHighValue};
  for (DWORD word : words) EXPECT_EQ(word, 0u) << "every other member zero";
  for (const IDirectDrawSurface* pointer :
       {fx.lpDDSZBufferDest, fx.lpDDSZBufferSrc, fx.lpDDSAlphaDest, fx.lpDDSAlphaSrc, fx.lpDDSPattern}) {
    EXPECT_EQ(pointer, nullptr) << "every union zero, the fill colour 0 among them";
  }
}

// What DirectDraw gives a call of the frame: the last copy, once the bands reach the
// top, has two empty rectangles, which DirectDraw refuses and which draw nothing.
HRESULT ExpectedResult(const SurfaceCall& call) {
  // The clear has no target rectangle and so counts as not empty. At N = 120 the copy to rows 0 to
  // 239 already completes the picture, and the last copy has top and bottom both 0.
  const bool empty = call.dest && (call.dest->bottom == call.dest->top || call.dest->right == call.dest->left);
  return empty ? DDERR_INVALIDRECT : DD_OK;
}

// The frame's calls: the clear, then each copy of the sequence into VideoBuffer.
void ExpectCopies(const std::vector<SurfaceCall>& log, const CopySequence& sequence) {
  // Must stop here on a mismatch, since the loop indexes the log by the length of the expected
  // sequence.
  ASSERT_EQ(log.size(), sequence.copies.size() + 1);
  ExpectClear(log[0]);
  for (size_t c = 0; c < sequence.copies.size(); ++c) {
    const Copy& expected = sequence.copies[c];
    // One further on than the expected copy, because entry 0 is the clear.
    const SurfaceCall& call = log[c + 1];
    SCOPED_TRACE(testing::Message() << "copy " << c + 1);
    EXPECT_EQ(call.surface, "VideoBuffer");
    EXPECT_EQ(call.method, SurfaceCall::Method::Blt);
    EXPECT_EQ(call.source, expected.from_pattern ? "PatternSurface" : "VideoBuffer");
    ASSERT_TRUE(call.dest && call.source_rect);
    // The right edge is exclusive, so column 639 is not copied and stays black from the clear.
    EXPECT_TRUE(SameRect(*call.dest, 0, expected.target_top, 639, expected.target_bottom)) << Describe(*call.dest);
    EXPECT_TRUE(SameRect(*call.source_rect, 0, expected.source_top, 639, expected.source_bottom))
        << Describe(*call.source_rect);
    EXPECT_EQ(call.flags, 0x1000000u) << "DDBLT_WAIT alone";
    EXPECT_FALSE(call.fx.has_value());
    EXPECT_EQ(call.result, ExpectedResult(call));
  }
}

TEST_F(GridTest, CopiesOfTheTableInOrder) {
  DrawPattern();
  for (const CopySequence& sequence : kCopySequences) {
    SCOPED_TRACE(testing::Message() << "N = " << sequence.n);
    StepAt(sequence.n);
    ExpectCopies(log_, sequence);
  }
}

// For the few heights whose blocks, laid as for every other N, would stop short of
// the rows the last copy reads (and leave a black band at the top), the blocks double
// all the rows covered so far: the same number of copies, and the whole grid.
TEST_F(GridTest, BandHeightsDoubleTheirBlocks) {
  DrawPattern();
  // The band of 4 rows starts at 475, and the 6-row block from 474 then doubles in full: 6, 12,
  // 24, 48, 96 and 192 rows. That covers everything from row 96 down, so the last copy finds its
  // source rows 384 to 479 complete.
  const CopySequence three = {3,
                              {{478, 479, true, 3, 4},
                               {477, 478, false, 478, 479},
                               {476, 477, false, 478, 479},
                               {475, 476, false, 478, 479},
                               {468, 474, false, 474, 480},
                               {456, 468, false, 468, 480},
                               {432, 456, false, 456, 480},
                               {384, 432, false, 432, 480},
                               {288, 384, false, 384, 480},
                               {96, 288, false, 288, 480},
                               {0, 96, false, 384, 480}}};
  StepAt(three.n);
  ExpectCopies(log_, three);
  for (int32_t n : {3, 5, 6, 9, 10, 11, 12, 17, 18, 19, 20, 21, 33, 34}) {
    StepAt(n);
    EXPECT_EQ(log_.size(), 12u) << "N = " << n;
    // Compared as a plain truth value, so a failure names the height and does not print two
    // pictures of 307200 bytes.
    EXPECT_TRUE(testing_support::SurfacePixels(real_video_) == grid_model::Picture(n)) << "N = " << n;
  }
}

// Each copy roughly doubles the covered height, so a frame costs a fill and at most
// 11 copies; 13 heights need only 10. Copies never stretch and only ever go into
// VideoBuffer; the pattern is read and left alone.
TEST_F(GridTest, AtMostTwelveCallsAFrameAllIntoVideoBuffer) {
  DrawPattern();
  const std::vector<uint8_t> pattern = testing_support::SurfacePixels(real_pattern_);
  int heights_with_eleven = 0;
  for (int32_t n = 1; n <= 199; ++n) {
    StepAt(n);
    SCOPED_TRACE(testing::Message() << "N = " << n);
    EXPECT_LE(log_.size(), 12u);
    EXPECT_GE(log_.size(), 11u);
    // 11 calls are the clear and 10 copies, as for N = 1 and N = 128 in the table of sequences.
    heights_with_eleven += log_.size() == 11;
    for (const SurfaceCall& call : log_) {
      EXPECT_EQ(call.surface, "VideoBuffer");
      EXPECT_EQ(call.result, ExpectedResult(call));
      if (!call.dest) continue;
      ASSERT_TRUE(call.source_rect);
      // Source and target of equal height mean the rows are moved, not scaled.
      EXPECT_EQ(call.dest->bottom - call.dest->top, call.source_rect->bottom - call.source_rect->top);
      EXPECT_EQ(call.dest->left, 0);
      EXPECT_EQ(call.dest->right, 639);
    }
  }
  EXPECT_EQ(heights_with_eleven, 13);
  EXPECT_EQ(testing_support::SurfacePixels(real_pattern_), pattern);
}

TEST_F(GridTest, StepGridReturnsTheBlockCount) {
  struct Range {
    int32_t first;
    int32_t last;
    int32_t blocks;
  };
  // These are the counts BlockDoublings gives for 2N. N = 128 still has one, because 256 is not
  // below 2N = 256, while N = 129 needs 258 and has none.
  const Range ranges[] = {{1, 1, 8},   {2, 2, 7},   {3, 4, 6},    {5, 8, 5},    {9, 16, 4},
                          {17, 32, 3}, {33, 64, 2}, {65, 128, 1}, {129, 199, 0}};
  for (const Range& range : ranges) {
    for (int32_t n = range.first; n <= range.last; ++n) EXPECT_EQ(StepAt(n), range.blocks) << "N = " << n;
  }
}

TEST_F(GridTest, HeightTurnsAtBothEnds) {
  struct Turn {
    int32_t n;
    int32_t shrinking;
    int32_t next_n;
    int32_t next_shrinking;
  };
  // The direction turns in the same step that reaches 1 or 198, so neither height is drawn twice
  // in a row. 199 is left downwards and is not reached again, since growing stops at 198.
  const Turn turns[] = {{199, 1, 198, 1}, {3, 1, 2, 1},     {2, 1, 1, 0},    {1, 0, 2, 0},
                        {196, 0, 197, 0}, {197, 0, 198, 1}, {198, 1, 197, 1}};
  for (const Turn& t : turns) {
    StepAt(t.n, t.shrinking);
    EXPECT_EQ(GridHeight, t.next_n) << "after N = " << t.n;
    EXPECT_EQ(GridShrinking, t.next_shrinking) << "after N = " << t.n;
  }
}

TEST_F(GridTest, HeightOverEightHundredFrames) {
  GridHeight = 199;
  GridShrinking = 1;
  for (uint64_t frame = 1; frame <= 800; ++frame) {
    // Compared before the call, because StepGrid draws the current height and then moves it on.
    ASSERT_EQ(GridHeight, grid_model::HeightOfFrame(frame)) << "frame " << frame;
    StepGrid();
  }
  EXPECT_EQ(grid_model::HeightOfFrame(2), 198);
  // Frame f shows 200 - f on the first way down. From frame 2 on the heights repeat every 394
  // frames, 197 down and 197 up: 199 + 394 = 593 and 396 + 394 = 790.
  EXPECT_EQ(grid_model::HeightOfFrame(199), 1);
  EXPECT_EQ(grid_model::HeightOfFrame(396), 198);
  EXPECT_EQ(grid_model::HeightOfFrame(593), 1);
  EXPECT_EQ(grid_model::HeightOfFrame(790), 198);
}

// No result is examined: when the seed copy fails, the later copies still run and
// replicate the cleared rows, and the frame is black.
TEST_F(GridTest, FailedCopyLeavesItsTargetAndTheRestStillRuns) {
  DrawPattern();
  // The second Blt of the frame is the seed copy, as the first is the clear. It fails once, and
  // the later copies go through.
  const fault::Fault seed_fails{FaultOp::Blt, 2, DDERR_SURFACELOST};
  fault::Arm(&seed_fails, 1);
  StepAt(7);
  ASSERT_EQ(log_.size(), 12u);
  EXPECT_EQ(log_[1].result, DDERR_SURFACELOST);
  const std::vector<uint8_t> picture = testing_support::SurfacePixels(real_video_);
  // Zero and not the 77 that StepAt filled in, so the clear did run before the seed failed.
  EXPECT_EQ(std::count(picture.begin(), picture.end(), 0), 640 * 480);
  // The height moves on even when the picture was not drawn.
  EXPECT_EQ(GridHeight, 6);
}

TEST_F(GridTest, ClearVideoBufferFillsEverything) {
  testing_support::FillSurfacePixels(real_video_, 77);
  EXPECT_EQ(ClearVideoBuffer(0), DD_OK);
  // Filling through the real surface was not logged, so the clear is the only entry.
  ASSERT_EQ(log_.size(), 1u);
  ExpectClear(log_[0]);
  std::vector<uint8_t> picture = testing_support::SurfacePixels(real_video_);
  EXPECT_EQ(std::count(picture.begin(), picture.end(), 0), 640 * 480);
  // A second colour shows that the argument reaches the fill; with 0 alone a fixed black would
  // pass.
  EXPECT_EQ(ClearVideoBuffer(33), DD_OK);
  picture = testing_support::SurfacePixels(real_video_);
  EXPECT_EQ(std::count(picture.begin(), picture.end(), 33), 640 * 480);
}

// ---- On the real executable ----

// Frames as the demo shows them, captured headless. The scroller strips (rows 8 to 38
// and 440 to 470) and the sprite lie over the grid; everywhere else the frame is the
// grid of the frame's N, and whatever differs must fit in one sprite-sized box.
TEST(GridOnTheExecutable, CapturedFramesShowTheGridOfTheirHeight) {
  quibtest::TempDir frames;
  // The start, N = 100 and 7 on the way down, the turn at 1 with the band heights
  // around it, the turn at 198, and the next visit of 1.
  const std::vector<uint64_t> captured = {1,   2,   3,   100, 193, 194, 195, 196, 197,
                                          198, 199, 200, 201, 395, 396, 397, 593};
  // The frame ranges name the same 17 frames as the list above and must be changed with it. The
  // run ends after 600 frames, past the last one captured.
  const auto run = quibtest::RunQuib({"QUIB_VIDEO=headless", "QUIB_ESCAPE_AFTER=600", "QUIB_CAPTURE=" + frames.path(),
                                      "QUIB_CAPTURE_FRAMES=1-3,100,193-201,395-397,593"});
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  for (uint64_t frame : captured) {
    const int n = grid_model::HeightOfFrame(frame);
    SCOPED_TRACE(testing::Message() << "frame " << frame << ", N = " << n);
    quibtest::IndexedImage image;
    std::string error;
    ASSERT_TRUE(quibtest::ReadIndexedPng(frames.Frame(frame), &image, &error)) << error;
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    const std::vector<uint8_t> expected = grid_model::Picture(n);
    // An inverted box: the first difference pulls all four sides in, and right stays at -1 if
    // there is none.
    int left = 640, top = 480, right = -1, bottom = -1;
    for (int y = 0; y < 480; ++y) {
      // The strips are skipped in full, so a grid error that lies only within these rows is not
      // seen here.
      if ((y >= 8 && y <= 38) || (y >= 440 && y <= 470)) continue;
      for (int x = 0; x < 640; ++x) {
        if (image.at(x, y) == expected[y * 640 + x]) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (right >= 0) {
      // Both edges are inclusive, hence the 1 added. A wrong grid row would differ across nearly
      // the whole width and break this limit.
      EXPECT_LE(right - left + 1, 256) << "differences from x " << left << " to " << right;
      EXPECT_LE(bottom - top + 1, 148) << "differences from y " << top << " to " << bottom;
    }
    // Checked over the full height and width, strips included. The grid's copies end before column
    // 639 and start from row 478, so both edges keep the clear's black.
    for (int y = 0; y < 480; ++y) ASSERT_EQ(image.at(639, y), 0) << "column 639, row " << y;
    for (int x = 0; x < 640; ++x) ASSERT_EQ(image.at(x, 479), 0) << "row 479, column " << x;
  }
  // Frame 4 lies just past the first range asked for.
  EXPECT_FALSE(std::filesystem::exists(frames.Frame(4))) << "only the frames asked for";
}

}  // namespace
