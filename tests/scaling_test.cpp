// Where the 640x480 picture lands in drawables of every shape: whole multiples,
// the largest 4:3 fit, the first window size, and the mouse mapped back.
#include "video/pixels/scaling.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace video {

// Found by argument-dependent lookup when GoogleTest prints a rectangle.
inline std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
  return out << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

namespace {

struct RectCase {
  int out_w;
  int out_h;
  PixelRect integer;
  PixelRect fit;
};

// Worked by hand: the multiple (or 4:3 size) that fits, then half the leftover each side.
const RectCase kRectCases[] = {
    {640, 480, {0, 0, 640, 480}, {0, 0, 640, 480}},
    {1280, 1024, {0, 32, 1280, 960}, {0, 32, 1280, 960}},        // the Xvfb screen of the window test
    {1920, 1080, {320, 60, 1280, 960}, {240, 0, 1440, 1080}},    // Full HD: 2x, bars all round
    {2560, 1440, {320, 0, 1920, 1440}, {320, 0, 1920, 1440}},    // 3x exactly fills the height
    {3840, 2160, {640, 120, 2560, 1920}, {480, 0, 2880, 2160}},  // 4K: 4x
    {1000, 500, {180, 10, 640, 480}, {167, 0, 666, 500}},        // a window made wide
    {700, 1400, {30, 460, 640, 480}, {0, 437, 700, 525}},        // a window made tall
    {1281, 481, {320, 0, 640, 480}, {320, 0, 641, 481}},         // odd leftovers round down
    {320, 200, {27, 0, 266, 200}, {27, 0, 266, 200}},            // smaller than the mode: fit
    {0, 480, {0, 0, 0, 0}, {0, 0, 0, 0}},                        // a drawable of no size
    {640, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},                        // no height
    {1, 300, {0, 0, 0, 0}, {0, 0, 0, 0}},                        // 1 pixel wide: not one row fits
    {1, 1, {0, 0, 0, 0}, {0, 0, 0, 0}},                          // the smallest window there is
    {2, 300, {0, 149, 2, 1}, {0, 149, 2, 1}},                    // room for one row of two pixels
    {300, 1, {149, 0, 1, 1}, {149, 0, 1, 1}},                    // 1 pixel high: one pixel of it
};

class RectTest : public testing::TestWithParam<RectCase> {};

TEST_P(RectTest, IntegerAndFitRectanglesAreTheWorkedOnes) {
  const RectCase& c = GetParam();
  EXPECT_EQ(IntegerRect(640, 480, c.out_w, c.out_h), c.integer);
  EXPECT_EQ(FitRect(640, 480, c.out_w, c.out_h), c.fit);
}

INSTANTIATE_TEST_SUITE_P(Drawables, RectTest, testing::ValuesIn(kRectCases),
                         [](const testing::TestParamInfo<RectCase>& p) {
                           return std::to_string(p.param.out_w) + "x" + std::to_string(p.param.out_h);
                         });

// Every drawable from 1x1 to 4000x2500 in coarse steps, against what the rectangles
// must be: inside, centred to a pixel, 4:3, and as large as can be.
TEST(ScalingSweep, RectanglesFitCentredAndAreTheLargest) {
  for (int out_w = 1; out_w <= 4000; out_w += 37) {
    for (int out_h = 1; out_h <= 2500; out_h += 29) {
      SCOPED_TRACE(testing::Message() << out_w << "x" << out_h);
      const PixelRect fit = FitRect(640, 480, out_w, out_h);
      if (fit.Empty()) {
        // Only a drawable too narrow for a row of 4:3 pixels has no picture at all.
        ASSERT_LT(out_w * 3, 4) << "a picture of at least one pixel fits";
        ASSERT_EQ(fit, (PixelRect{0, 0, 0, 0}));
        ASSERT_EQ(IntegerRect(640, 480, out_w, out_h), fit);
        continue;
      }
      ASSERT_GE(fit.x, 0);
      ASSERT_GE(fit.y, 0);
      ASSERT_LE(fit.x + fit.w, out_w);
      ASSERT_LE(fit.y + fit.h, out_h);
      ASSERT_LE(std::abs((out_w - fit.w - fit.x) - fit.x), 1);
      ASSERT_LE(std::abs((out_h - fit.h - fit.y) - fit.y), 1);
      ASSERT_TRUE(fit.w == out_w || fit.h == out_h) << "a fit touches no side";
      ASSERT_LT(std::abs(fit.w * 480 - fit.h * 640), 640) << "4:3 to within a pixel";

      const PixelRect whole = IntegerRect(640, 480, out_w, out_h);
      const int multiple = whole.w / 640;
      if (out_w < 640 || out_h < 480) {
        ASSERT_EQ(whole, fit);
        continue;
      }
      ASSERT_EQ(whole.w, multiple * 640);
      ASSERT_EQ(whole.h, multiple * 480);
      ASSERT_TRUE((multiple + 1) * 640 > out_w || (multiple + 1) * 480 > out_h) << "a larger multiple fits";
      ASSERT_LE(whole.x + whole.w, out_w);
      ASSERT_LE(whole.y + whole.h, out_h);
      ASSERT_LE(std::abs((out_w - whole.w - whole.x) - whole.x), 1);
      ASSERT_LE(std::abs((out_h - whole.h - whole.y) - whole.y), 1);
    }
  }
}

TEST(PrescaleMultiple, IsTheWholeMultipleNearestTheFit) {
  const struct {
    int fit_w;
    int multiple;
  } cases[] = {{640, 1}, {1280, 2}, {1440, 2}, {1700, 3}, {1599, 2}, {1601, 3}, {2880, 5}, {266, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(PrescaleMultiple(640, PixelRect{0, 0, c.fit_w, c.fit_w * 3 / 4}), c.multiple) << c.fit_w;
  }
}

TEST(InitialWindowMultiple, LeavesRoomForPanelsAndFrames) {
  const struct {
    int desk_w;
    int desk_h;
    int multiple;
  } cases[] = {
      {1280, 1024, 1},  // 2x would fill the screen to its edges
      {1920, 1080, 2}, {1920, 1200, 2}, {2560, 1440, 2}, {3840, 2160, 4},
      {1366, 768, 1},  {800, 600, 1},   {640, 480, 1},  // never below 1
      {320, 200, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InitialWindowMultiple(640, 480, c.desk_w, c.desk_h), c.multiple) << c.desk_w << "x" << c.desk_h;
  }
}

// At 2x on the 1280x1024 screen, every screen pixel of a source pixel's 2x2 block
// maps back to that source pixel.
TEST(ToSource, EveryPixelOfABlockMapsBackToItsSource) {
  const PixelRect picture{0, 32, 1280, 960};
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const SourcePoint p = ToSource(picture, 640, 480, 2 * x + dx, 32 + 2 * y + dy);
          ASSERT_EQ(p.x, x);
          ASSERT_EQ(p.y, y);
        }
      }
    }
  }
}

TEST(ToSource, PointsOverTheBarsGoToTheNearestEdge) {
  const PixelRect picture{320, 60, 1280, 960};  // 2x on Full HD
  const struct {
    int out_x, out_y, x, y;
  } cases[] = {
      {0, 0, 0, 0},          {1919, 1079, 639, 479}, {319, 500, 0, 220}, {1600, 500, 639, 220},  {900, 59, 290, 0},
      {900, 1020, 290, 479}, {-50, -50, 0, 0},       {320, 60, 0, 0},    {1599, 1019, 639, 479},
  };
  for (const auto& c : cases) {
    const SourcePoint p = ToSource(picture, 640, 480, c.out_x, c.out_y);
    EXPECT_EQ(p.x, c.x) << c.out_x << "," << c.out_y;
    EXPECT_EQ(p.y, c.y) << c.out_x << "," << c.out_y;
  }
}

TEST(ToSource, AnEmptyPictureGivesTheOrigin) {
  const SourcePoint p = ToSource(PixelRect{0, 0, 0, 0}, 640, 480, 100, 100);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}

}  // namespace
}  // namespace video

namespace {

// The default scale on the screens people have: whole multiples where they fill the
// screen well, the 4:3 fit on the common laptop screens where only 1x would do.
struct AutoCase {
  int screen_w, screen_h;
  video::PixelRect picture;
};

TEST(AutoRect, TheFitOnLaptopScreensAndWholeMultiplesOnLargeOnes) {
  const AutoCase cases[] = {
      {1366, 768, {171, 0, 1024, 768}},     {1280, 720, {160, 0, 960, 720}},    {1280, 800, {107, 0, 1066, 800}},
      {1600, 900, {200, 0, 1200, 900}},     {1920, 1080, {320, 60, 1280, 960}}, {2560, 1440, {320, 0, 1920, 1440}},
      {3840, 2160, {640, 120, 2560, 1920}}, {1280, 1024, {0, 32, 1280, 960}},   {640, 480, {0, 0, 640, 480}},
  };
  for (const AutoCase& c : cases) {
    EXPECT_EQ(video::AutoRect(640, 480, c.screen_w, c.screen_h), c.picture) << c.screen_w << "x" << c.screen_h;
    EXPECT_EQ(video::PictureRect(settings::Scale::Auto, 640, 480, c.screen_w, c.screen_h), c.picture);
  }
  EXPECT_EQ(video::PictureRect(settings::Scale::Integer, 640, 480, 1366, 768), (video::PixelRect{363, 144, 640, 480}));
  EXPECT_EQ(video::PictureRect(settings::Scale::Fit, 640, 480, 1920, 1080), (video::PixelRect{240, 0, 1440, 1080}));
}

TEST(NextScale, CyclesAutoIntegerFit) {
  settings::Scale s = settings::Scale::Auto;
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    seen += std::string(video::ScaleName(s)) + " ";
    s = video::NextScale(s);
  }
  EXPECT_EQ(seen, "auto integer fit auto ");
}

}  // namespace

namespace video {
namespace {

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The bars and the picture tile the drawable: each bar inside it, none overlapping the
// picture or another bar, and their areas adding up to the drawable's.
TEST(BarRects, BarsAndPictureCoverTheDrawableOnce) {
  for (const RectCase& c : kRectCases) {
    for (const PixelRect& picture : {c.integer, c.fit}) {
      SCOPED_TRACE(testing::Message() << c.out_w << "x" << c.out_h << " " << picture);
      PixelRect bars[4];
      const int count = BarRects(picture, c.out_w, c.out_h, bars);
      int64_t area = int64_t{picture.w} * picture.h;
      for (int i = 0; i < count; ++i) {
        EXPECT_GT(bars[i].w, 0);
        EXPECT_GT(bars[i].h, 0);
        EXPECT_TRUE(bars[i].x >= 0 && bars[i].y >= 0 && bars[i].x + bars[i].w <= c.out_w &&
                    bars[i].y + bars[i].h <= c.out_h);
        EXPECT_FALSE(Overlap(bars[i], picture));
        for (int j = 0; j < i; ++j) EXPECT_FALSE(Overlap(bars[i], bars[j]));
        area += int64_t{bars[i].w} * bars[i].h;
      }
      EXPECT_EQ(area, int64_t{c.out_w} * c.out_h);
    }
  }
  PixelRect bars[4];
  EXPECT_EQ(BarRects({0, 0, 640, 480}, 640, 480, bars), 0);
  EXPECT_EQ(BarRects({0, 32, 1280, 960}, 1280, 1024, bars), 2);
  EXPECT_EQ(BarRects({320, 60, 1280, 960}, 1920, 1080, bars), 4);
}

}  // namespace
}  // namespace video
