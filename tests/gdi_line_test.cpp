// Pens and lines of the layer's GDI: MoveToEx, LineTo with its end point left out,
// clipping to the target, and the colour a pen lands in on an 8-bit target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "gdi/colour.h"
#include "gdi/objects.h"
#include "windows.h"

namespace {

// Lines are drawn through MoveToEx and LineTo into a byte buffer that LineTarget wraps in a
// surface context, then read back as the set of pixels that no longer hold the background. The
// fixture owns a white pen and compares the count of live objects around a test, so the contexts
// and pens a test makes have to be gone before TearDown runs; targets are locals of the test body
// and so are. The colour tests call the index search directly, without a context.
constexpr uint8_t kGuard = 0xEE;
// Has to differ from the indices the pens here land in (0, 200 and 255), since Drawn cannot see a
// pixel painted with this value.
constexpr uint8_t kBackground = 5;

// An 8-bit target of width x height inside a larger buffer whose margins and row
// padding hold a guard value, so a write outside the target shows.
class LineTarget {
 public:
  // For a 10 x 8 target the pitch is 10 + 16 = 26 and the buffer holds 26 * 24 = 624 bytes. All of
  // it starts as guard, then the 80 bytes inside are repainted as background.
  LineTarget(int width, int height, const PALETTEENTRY* palette = nullptr)
      : width_(width),
        height_(height),
        pitch_(width + 2 * kMargin),
        buffer_(static_cast<size_t>(pitch_) * (height + 2 * kMargin), kGuard) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) At(x, y) = kBackground;
    }
    // The context draws into buffer_ through this pointer, so the vector must not be resized while
    // the context lives. The pitch, not the width, takes it from row to row across both side
    // margins.
    gdi::PixelTarget target{&At(0, 0), width, height, pitch_};
    dc_ = gdi::CreateSurfaceDC(target, palette);
  }
  // The body runs before the members are destroyed, so the context goes while its pixels still
  // exist.
  ~LineTarget() { gdi::DestroySurfaceDC(dc_); }
  // A copy would share the context handle, so it would be destroyed twice, and its drawing would
  // land in the first object's buffer.
  LineTarget(const LineTarget&) = delete;
  LineTarget& operator=(const LineTarget&) = delete;

  HDC dc() const { return dc_; }
  // Coordinates are relative to the inside, so (0, 0) of a target 10 wide is byte 8 * 26 + 8 =
  // 216. There is no range check.
  uint8_t& At(int x, int y) { return buffer_[static_cast<size_t>(y + kMargin) * pitch_ + x + kMargin]; }

  // The pixels that are no longer background, as (x, y).
  std::set<std::pair<int, int>> Drawn() {
    std::set<std::pair<int, int>> drawn;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (At(x, y) != kBackground) drawn.insert({x, y});
      }
    }
    return drawn;
  }

  bool GuardsIntact() {
    size_t guards = 0;
    // Counts guard bytes over the whole buffer, inside included, which works as long as no pen
    // lands in index 0xEE. A 10 x 8 target must have 624 - 80 = 544.
    for (uint8_t b : buffer_) guards += b == kGuard;
    return guards == buffer_.size() - static_cast<size_t>(width_) * height_;
  }

 private:
  static constexpr int kMargin = 8;
  // The constructor computes pitch_ from the width and buffer_ from pitch_, and members are
  // initialised in this order, so it must be kept.
  int width_, height_, pitch_;
  std::vector<uint8_t> buffer_;
  HDC dc_;
};

class GdiLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the white pen is made, so the pen must also be gone when TearDown compares.
    baseline_ = gdi::LiveObjectCount();
    white_ = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    ASSERT_NE(white_, nullptr);
  }
  void TearDown() override {
    DeleteObject(white_);
    EXPECT_EQ(gdi::LiveObjectCount(), baseline_) << "every object freed";
  }

  // Draws from -> to in white on the target and returns the pixels drawn.
  std::set<std::pair<int, int>> Line(LineTarget& target, POINT from, POINT to) {
    // A new context does not have the pen yet, so it is selected on each call. Drawn reports all
    // that was painted since the target was made, so a caller that wants one line's pixels needs a
    // fresh target.
    SelectObject(target.dc(), white_);
    EXPECT_TRUE(MoveToEx(target.dc(), from.x, from.y, nullptr));
    EXPECT_TRUE(LineTo(target.dc(), to.x, to.y));
    EXPECT_TRUE(target.GuardsIntact());
    return target.Drawn();
  }

  int baseline_ = 0;
  HPEN white_ = nullptr;
};

// The set sorts its points, so cases can list pixels in drawing order while the comparison ignores
// that order.
std::set<std::pair<int, int>> Points(std::initializer_list<std::pair<int, int>> points) { return points; }

TEST_F(GdiLineTest, MoveToExGivesThePreviousPosition) {
  LineTarget target(8, 8);
  POINT previous{-1, -1};
  EXPECT_TRUE(MoveToEx(target.dc(), 3, 4, &previous));
  EXPECT_EQ(previous.x, 0);  // a new context starts at the origin
  EXPECT_EQ(previous.y, 0);
  // A position outside the 8 x 8 target is stored as it is; only drawing is clipped.
  EXPECT_TRUE(MoveToEx(target.dc(), -7, 9, &previous));
  EXPECT_EQ(previous.x, 3);
  EXPECT_EQ(previous.y, 4);
  EXPECT_TRUE(MoveToEx(target.dc(), 1, 1, nullptr));
  EXPECT_TRUE(MoveToEx(target.dc(), 0, 0, &previous));
  EXPECT_EQ(previous.x, 1);
  EXPECT_EQ(previous.y, 1);
}

TEST_F(GdiLineTest, LineToLeavesOutItsEndPointAndMovesThere) {
  struct Case {
    POINT from, to;
    std::set<std::pair<int, int>> drawn;
  };
  const Case cases[] = {
      {{2, 3}, {7, 3}, Points({{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}})},  // right
      {{7, 3}, {2, 3}, Points({{7, 3}, {6, 3}, {5, 3}, {4, 3}, {3, 3}})},  // left
      {{1, 0}, {1, 4}, Points({{1, 0}, {1, 1}, {1, 2}, {1, 3}})},          // down
      {{1, 4}, {1, 0}, Points({{1, 4}, {1, 3}, {1, 2}, {1, 1}})},          // up
      {{0, 0}, {4, 4}, Points({{0, 0}, {1, 1}, {2, 2}, {3, 3}})},          // diagonals
      {{4, 0}, {0, 4}, Points({{4, 0}, {3, 1}, {2, 2}, {1, 3}})},
      {{5, 5}, {6, 5}, Points({{5, 5}})},  // one pixel
      {{5, 5}, {5, 5}, Points({})},        // none: the start is the end
  };
  for (const Case& c : cases) {
    LineTarget target(10, 8);
    EXPECT_EQ(Line(target, c.from, c.to), c.drawn)
        << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")";
    POINT position;
    // The old position comes back as a by-product of moving away, which is how the test reads
    // where LineTo left it.
    MoveToEx(target.dc(), 0, 0, &position);
    EXPECT_EQ(position.x, c.to.x);
    EXPECT_EQ(position.y, c.to.y);
  }
}

TEST_F(GdiLineTest, ConsecutiveLinesJoinWithoutGapOrOverlap) {
  LineTarget target(10, 10);
  SelectObject(target.dc(), white_);
  MoveToEx(target.dc(), 1, 1, nullptr);
  // Corners lie at 1 and 6, so each side draws 5 pixels and leaves its last corner to the next
  // side: 4 * 5 = 20. The closing line ends on (1, 1), which the first one drew.
  LineTo(target.dc(), 6, 1);
  LineTo(target.dc(), 6, 6);
  LineTo(target.dc(), 1, 6);
  LineTo(target.dc(), 1, 1);
  EXPECT_EQ(target.Drawn().size(), 20u);  // the outline of a 6x6 square, each corner once
  EXPECT_EQ(target.At(0, 0), kBackground);
  EXPECT_EQ(target.At(3, 3), kBackground);
}

// A general line has one pixel for every step along its longer axis, each a
// neighbour of the last; the first is the start and the end point is left out.
TEST_F(GdiLineTest, SlopedLinesAreConnectedOnePixelPerStep) {
  const std::pair<POINT, POINT> lines[] = {
      {{0, 0}, {17, 5}}, {{17, 5}, {0, 0}}, {{3, 19}, {8, 0}}, {{19, 2}, {0, 11}}, {{0, 19}, {19, 0}},
  };
  for (auto [from, to] : lines) {
    LineTarget target(20, 20);
    const std::set<std::pair<int, int>> drawn = Line(target, from, to);
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    EXPECT_EQ(drawn.size(), static_cast<size_t>(steps));
    EXPECT_TRUE(drawn.count({from.x, from.y}));
    EXPECT_FALSE(drawn.count({to.x, to.y}));
    // The line from (3, 19) to (8, 0) covers 5 columns and 19 rows, so y is its longer axis and it
    // has 19 pixels. The equal spans of (0, 19) to (19, 0) count as x.
    const bool x_major = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    std::set<int> majors;
    // Two pixels on the same step would share this coordinate and make the set smaller than the
    // line.
    for (auto [x, y] : drawn) majors.insert(x_major ? x : y);
    EXPECT_EQ(majors.size(), drawn.size()) << "one pixel per step";
    for (auto [x, y] : drawn) {
      bool neighbour = false;
      for (int dy = -1; dy <= 1; ++dy) {
        // Looks at the eight surrounding pixels; dx and dy both zero is the pixel itself and must
        // not count.
        for (int dx = -1; dx <= 1; ++dx) neighbour = neighbour || ((dx || dy) && drawn.count({x + dx, y + dy}));
      }
      EXPECT_TRUE(neighbour) << "pixel (" << x << ", " << y << ") stands alone";
    }
  }
}

// Clipping: a line on a small target draws exactly the part of the same line, drawn
// on a large target around it, that falls inside; nothing lands outside.
TEST_F(GdiLineTest, ClippedLinesDrawTheirInsidePartOnly) {
  // The offset keeps the reference lines wholly inside the large target of 96 x 88: x from -39 to
  // 55 becomes 1 to 95, and y from -38 to 47 becomes 2 to 87. The reference is therefore drawn
  // without clipping.
  constexpr int kWidth = 16, kHeight = 8, kOffset = 40;
  const std::pair<POINT, POINT> lines[] = {
      {{-10, 3}, {30, 3}}, {{30, 3}, {-10, 3}}, {{-5, 2}, {3, 2}},    {{12, 7}, {40, 7}},    {{-3, -1}, {20, -1}},
      {{0, 8}, {16, 8}},   {{5, -20}, {5, 20}}, {{15, 30}, {15, -4}}, {{-20, -9}, {30, 12}}, {{30, -20}, {-8, 25}},
      {{-39, 0}, {-1, 0}}, {{16, 0}, {55, 0}},  {{-35, 4}, {55, 6}},  {{7, -38}, {9, 47}},
  };
  for (auto [from, to] : lines) {
    SCOPED_TRACE(testing::Message() << "(" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")");
    LineTarget small(kWidth, kHeight);
    LineTarget large(kWidth + 2 * kOffset, kHeight + 2 * kOffset);
    const auto drawn = Line(small, from, to);
    std::set<std::pair<int, int>> inside;
    for (auto [x, y] : Line(large, {from.x + kOffset, from.y + kOffset}, {to.x + kOffset, to.y + kOffset})) {
      // Cuts the small target's window, columns 40 to 55 and rows 40 to 47, out of the reference.
      // A clipped sloped line must enter on the same pixel as the full one, so clipping may not
      // restart the stepping at the edge.
      if (x >= kOffset && x < kOffset + kWidth && y >= kOffset && y < kOffset + kHeight) {
        inside.insert({x - kOffset, y - kOffset});
      }
    }
    EXPECT_EQ(drawn, inside);
  }
}

TEST_F(GdiLineTest, FarCoordinatesAreClippedWithoutWalkingThem) {
  LineTarget target(16, 8);
  EXPECT_EQ(Line(target, {-100000000, 2}, {100000000, 2}).size(), 16u);
  LineTarget diagonal(16, 8);
  // The diagonal passes through (0, 0) and leaves at the bottom after (7, 7), so the height of 8
  // sets the count, not the width.
  EXPECT_EQ(Line(diagonal, {-100000000, -100000000}, {100000000, 100000000}).size(), 8u);
}

TEST_F(GdiLineTest, CoordinatesBeyondDeviceSpaceFail) {
  LineTarget target(16, 8);
  SelectObject(target.dc(), white_);
  MoveToEx(target.dc(), 0, 2, nullptr);
  // 1 << 27 is 134217728, while the previous test draws with coordinates of 100000000. Either end
  // out of range makes the whole line fail, with no part of it drawn.
  EXPECT_FALSE(LineTo(target.dc(), 1 << 27, 2));
  MoveToEx(target.dc(), -(1 << 27), 2, nullptr);
  EXPECT_FALSE(LineTo(target.dc(), 5, 2));
  EXPECT_TRUE(target.Drawn().empty());
  EXPECT_TRUE(target.GuardsIntact());
}

TEST_F(GdiLineTest, BadContextsAreRefused) {
  POINT previous;
  EXPECT_FALSE(MoveToEx(nullptr, 1, 1, &previous));
  EXPECT_FALSE(LineTo(nullptr, 1, 1));
  // The handle is a live object of the wrong kind, so being a known handle is not enough.
  EXPECT_FALSE(MoveToEx(reinterpret_cast<HDC>(white_), 1, 1, nullptr)) << "a pen is no context";
  EXPECT_FALSE(LineTo(reinterpret_cast<HDC>(white_), 1, 1));
  HDC gone = CreateCompatibleDC(nullptr);
  ASSERT_NE(gone, nullptr);
  DeleteDC(gone);
  EXPECT_FALSE(LineTo(gone, 1, 1));
}

TEST_F(GdiLineTest, PensThatCanBeMadeAndPensThatCannot) {
  struct Case {
    int style;
    int width;
    bool made;
  };
  // Widths 0 and 1 both give a solid pen. Wider, negative, dashed and unknown styles get a null
  // handle, not a substitute pen.
  const Case cases[] = {{PS_SOLID, 1, true},   {PS_SOLID, 0, true}, {PS_NULL, 1, true}, {PS_SOLID, 2, false},
                        {PS_SOLID, -1, false}, {PS_DASH, 1, false}, {77, 1, false}};
  for (const Case& c : cases) {
    HPEN pen = CreatePen(c.style, c.width, RGB(1, 2, 3));
    EXPECT_EQ(pen != nullptr, c.made) << "style " << c.style << ", width " << c.width;
    if (pen) {
      EXPECT_TRUE(DeleteObject(pen));
    }
  }
}

TEST_F(GdiLineTest, NullPenMovesWithoutDrawing) {
  LineTarget target(8, 4);
  HPEN none = CreatePen(PS_NULL, 1, RGB(255, 255, 255));
  SelectObject(target.dc(), none);
  MoveToEx(target.dc(), 0, 1, nullptr);
  EXPECT_TRUE(LineTo(target.dc(), 7, 1));
  EXPECT_TRUE(target.Drawn().empty());
  POINT position;
  MoveToEx(target.dc(), 0, 0, &position);
  EXPECT_EQ(position.x, 7);
  // Freed by hand, or the object count in TearDown would be one too high.
  DeleteObject(none);
}

// With no pen of its own, or once its pen is deleted, a context draws with the
// stock black pen.
TEST_F(GdiLineTest, ContextWithoutPenDrawsBlack) {
  LineTarget target(8, 4);
  MoveToEx(target.dc(), 0, 1, nullptr);
  LineTo(target.dc(), 3, 1);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(target.dc(), red);
  // Deleting a selected pen succeeds in taking it from the context: row 2 must come out in index
  // 0, where red would have landed in 249.
  DeleteObject(red);
  MoveToEx(target.dc(), 0, 2, nullptr);
  LineTo(target.dc(), 3, 2);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(target.At(x, 1), 0);
    EXPECT_EQ(target.At(x, 2), 0);
  }
}

TEST_F(GdiLineTest, MemoryContextWithoutBitmapDrawsNowhere) {
  HDC memory = CreateCompatibleDC(nullptr);
  ASSERT_NE(memory, nullptr);
  SelectObject(memory, white_);
  EXPECT_TRUE(MoveToEx(memory, 0, 0, nullptr));
  // Having nowhere to draw is not a failure, unlike having no context.
  EXPECT_TRUE(LineTo(memory, 5, 0));
  DeleteDC(memory);
}

// Before any palette is set a pen lands in the nearest of the 20 static colours.
TEST(GdiColour, DefaultColoursMatchTheStaticEntries) {
  struct Case {
    COLORREF colour;
    int index;
  };
  // Inexact colours go to the closest entry: (200, 200, 200) is 8 per channel from the grey (192,
  // 192, 192) in index 7, and (10, 5, 0) falls to black.
  const Case cases[] = {
      {RGB(255, 255, 255), 255}, {RGB(0, 0, 0), 0},       {RGB(255, 0, 0), 249},     {RGB(0, 255, 0), 250},
      {RGB(255, 255, 0), 251},   {RGB(0, 0, 255), 252},   {RGB(255, 0, 255), 253},   {RGB(0, 255, 255), 254},
      {RGB(128, 0, 0), 1},       {RGB(192, 192, 192), 7}, {RGB(128, 128, 128), 248}, {RGB(250, 250, 250), 255},
      {RGB(10, 5, 0), 0},        {RGB(200, 200, 200), 7}, {RGB(160, 160, 164), 247}, {RGB(166, 202, 240), 9},
      {0x02FFFFFF, 255},  // PALETTERGB white: the flag byte does not change the colour
  };
  for (const Case& c : cases) EXPECT_EQ(gdi::NearestIndex(nullptr, c.colour), c.index) << std::hex << c.colour;
  // A sum of 3 * 255 is possible only with all three bytes at 255, and a sum of 0 only with all
  // three at 0.
  const PALETTEENTRY* colours = gdi::DefaultColours();
  EXPECT_EQ(colours[255].peRed + colours[255].peGreen + colours[255].peBlue, 3 * 255);
  EXPECT_EQ(colours[0].peRed + colours[0].peGreen + colours[0].peBlue, 0);
  EXPECT_EQ(colours[100].peRed + colours[100].peGreen + colours[100].peBlue, 0) << "the free entries are black";
}

TEST(GdiColour, PaletteEntriesAreMatchedByNearestThenLowestIndex) {
  // Entries 0 to 41 are dark grey and 42 to 255 white, apart from 7 and 9. White therefore ties
  // over many entries and must give 42, and (25, 20, 15) ties over the greys and must give 0.
  std::vector<PALETTEENTRY> palette(256, PALETTEENTRY{20, 20, 20, 0});
  for (int i = 42; i < 256; ++i) palette[i] = {255, 255, 255, 0};
  palette[7] = {250, 10, 10, 0};
  palette[9] = {0, 0, 0, 0};
  EXPECT_EQ(gdi::NearestIndex(palette.data(), RGB(255, 255, 255)), 42);
  EXPECT_EQ(gdi::NearestIndex(palette.data(), RGB(255, 0, 0)), 7);
  EXPECT_EQ(gdi::NearestIndex(palette.data(), RGB(0, 0, 0)), 9);
  EXPECT_EQ(gdi::NearestIndex(palette.data(), RGB(25, 20, 15)), 0);
}

TEST_F(GdiLineTest, PenLandsInTheTargetsNearestIndex) {
  LineTarget default_colours(8, 2);
  Line(default_colours, {0, 0}, {4, 0});
  EXPECT_EQ(default_colours.At(0, 0), 255) << "white in 255 before any palette";
  std::vector<PALETTEENTRY> palette(256, PALETTEENTRY{0, 0, 0, 0});
  // The only entry that is not black, so white must land here although it is no exact match.
  palette[200] = {254, 254, 254, 0};
  LineTarget with_palette(8, 2, palette.data());
  Line(with_palette, {0, 0}, {4, 0});
  EXPECT_EQ(with_palette.At(0, 0), 200);
}

}  // namespace
