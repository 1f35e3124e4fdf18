// The sprite path: the table against its telling entries, its ranges and a model that
// computes it another way, the same table from builds at -O0 and -O2, the entries
// drawn frame by frame, and the clipped, keyed draw against a model of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "display/surfaces.h"
#include "effects/sprite.h"
#include "recording/recording_surface.h"
#include "support/effect_surfaces.h"
#include "support/frame_model.h"
#include "support/sprite_model.h"

namespace {

using testing_support::EffectSurfaces;
using testing_support::RecordingSurface;
using testing_support::SurfaceCall;

// Taken while the process starts, before any test can step the sprite.
const uint32_t StartIndex = SpritePathIndex;
const int32_t StartBackward = SpritePathBackward;
const int16_t StartX1000 = SpritePathX[1000];

class SpritePath : public testing::Test {
 protected:
  void SetUp() override { BuildSpritePath(); }
};

TEST_F(SpritePath, StartsAtEntryZeroRisingWithEmptyTables) {
  EXPECT_EQ(StartIndex, 0u);
  EXPECT_EQ(StartBackward, 0);
  EXPECT_EQ(StartX1000, 0);
}

TEST_F(SpritePath, TellingEntries) {
  struct Case {
    int32_t entry;
    int32_t x;
    int32_t y;
  };
  const Case cases[] = {
      {0, 360, 200},   {2, 359, 200},   {45, 200, 214},   {90, 40, 200},    {135, 199, 155},  {180, 359, 199},
      {359, 359, 195}, {360, 360, 200}, {540, 359, 259},  {719, 359, 201},  {720, 360, 200},  {1014, 92, 297},
      {1058, 314, 88}, {1059, 318, 87}, {1076, 358, 166}, {1078, 359, 181}, {1079, 359, 190},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpritePathX[c.entry], c.x) << "entry " << c.entry;
    EXPECT_EQ(SpritePathY[c.entry], c.y) << "entry " << c.entry;
  }
}

TEST_F(SpritePath, Ranges) {
  struct Range {
    int32_t first;
    int32_t last;
    int32_t step;
    int32_t x_min, x_max, y_min, y_max;
  };
  const Range ranges[] = {
      {0, 359, 1, 40, 360, 94, 275},
      {360, 719, 1, 40, 360, 200, 269},
      {720, 1079, 1, 40, 360, 87, 297},
      {0, 1078, 2, 40, 360, 88, 297},  // the even entries, the only ones drawn
  };
  for (const Range& r : ranges) {
    int32_t x_min = INT_MAX, x_max = INT_MIN, y_min = INT_MAX, y_max = INT_MIN;
    for (int32_t k = r.first; k <= r.last; k += r.step) {
      x_min = std::min<int32_t>(x_min, SpritePathX[k]);
      x_max = std::max<int32_t>(x_max, SpritePathX[k]);
      y_min = std::min<int32_t>(y_min, SpritePathY[k]);
      y_max = std::max<int32_t>(y_max, SpritePathY[k]);
    }
    SCOPED_TRACE("entries " + std::to_string(r.first) + " to " + std::to_string(r.last));
    EXPECT_EQ(x_min, r.x_min);
    EXPECT_EQ(x_max, r.x_max);
    EXPECT_EQ(y_min, r.y_min);
    EXPECT_EQ(y_max, r.y_max);
  }
  // The three thirds of the x table are one and the same.
  for (int32_t i = 0; i < 360; ++i) {
    EXPECT_EQ(SpritePathX[i], SpritePathX[i + 360]) << i;
    EXPECT_EQ(SpritePathX[i], SpritePathX[i + 720]) << i;
  }
}

// The model works in long double; since no value before truncation comes near a whole
// number but the exact ones, the last bits of the arithmetic cannot change the table.
TEST_F(SpritePath, EqualsTheTableWorkedOutInLongDouble) {
  long double closest = 1;
  for (int32_t k = 0; k < sprite_model::PathLength; ++k) {
    const sprite_model::PathPoint want = sprite_model::Entry(k);
    EXPECT_EQ(SpritePathX[k], want.x) << "entry " << k;
    EXPECT_EQ(SpritePathY[k], want.y) << "entry " << k;
    for (long double exact : {want.exact_x, want.exact_y}) {
      const long double off = std::fabs(exact - std::round(exact));
      if (off != 0) closest = std::min(closest, off);
    }
  }
  EXPECT_GT(closest, 0.000004L);
}

// The same sources built at -O0 and at -O2, with and without fused multiply-adds,
// write out the same table as this build: on arm64 GCC fuses cos(2b) * 160 + 200 into
// one rounding where x86-64 rounds twice, which no entry comes near enough a whole
// number to feel.
TEST_F(SpritePath, SameTableAtEveryOptimisationLevel) {
  for (const char* dumper :
       {SPRITE_PATH_DUMP_O0, SPRITE_PATH_DUMP_O2, SPRITE_PATH_DUMP_O2fused, SPRITE_PATH_DUMP_O2unfused}) {
    SCOPED_TRACE(dumper);
    FILE* pipe = popen(dumper, "r");
    ASSERT_NE(pipe, nullptr);
    int entries = 0;
    int k, x, y;
    while (std::fscanf(pipe, "%d %d %d", &k, &x, &y) == 3) {
      ASSERT_EQ(k, entries);
      ASSERT_LT(k, SpritePathLength);
      EXPECT_EQ(x, SpritePathX[k]) << "entry " << k;
      EXPECT_EQ(y, SpritePathY[k]) << "entry " << k;
      ++entries;
    }
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(entries, SpritePathLength);
  }
}

// 2,200 frames: two turns at 1078 and two at 0; one keyed fast blit of the whole logo
// per frame at the entry the model names, never an odd one.
TEST_F(SpritePath, DrawsTheEntriesForwardAndBackOverTwoThousandFrames) {
  EffectSurfaces surfaces;
  ASSERT_TRUE(surfaces.ok());
  std::vector<SurfaceCall> log;
  RecordingSurface video("video", VideoBuffer, &log);
  RecordingSurface sprite("sprite", SpriteSurface, &log);
  VideoBuffer = &video;
  SpriteSurface = &sprite;
  SpritePathIndex = 0;
  SpritePathBackward = 0;

  struct Named {
    int64_t frame;
    int32_t entry;
    DWORD x;
    DWORD y;
  };
  const Named named[] = {{1, 0, 360, 200},    {2, 2, 359, 200},    {540, 1078, 359, 181}, {541, 1076, 358, 166},
                         {1078, 2, 359, 200}, {1079, 0, 360, 200}, {1080, 2, 359, 200}};
  int named_seen = 0;
  for (int64_t frame = 1; frame <= 2200; ++frame) {
    log.clear();
    StepSprite();
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_EQ(log.size(), 1u);
    const SurfaceCall& draw = log[0];
    const int32_t entry = sprite_model::DrawnEntry(frame);
    ASSERT_EQ(entry % 2, 0);
    const sprite_model::PathPoint point = sprite_model::Entry(entry);
    EXPECT_EQ(draw.surface, "video");
    EXPECT_EQ(draw.method, SurfaceCall::Method::BltFast);
    EXPECT_EQ(draw.x, static_cast<DWORD>(point.x));
    EXPECT_EQ(draw.y, static_cast<DWORD>(point.y));
    EXPECT_EQ(draw.source, "sprite");
    ASSERT_TRUE(draw.source_rect.has_value());
    EXPECT_EQ(draw.source_rect->left, 0);
    EXPECT_EQ(draw.source_rect->top, 0);
    EXPECT_EQ(draw.source_rect->right, 256);
    EXPECT_EQ(draw.source_rect->bottom, 148);
    EXPECT_EQ(draw.flags, DWORD{DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT});
    EXPECT_EQ(draw.result, DD_OK);
    // The index left for the next frame: even, within 0 to 1078, and the next entry.
    EXPECT_EQ(SpritePathIndex % 2, 0u);
    EXPECT_LE(SpritePathIndex, 1078u);
    EXPECT_EQ(SpritePathIndex, static_cast<uint32_t>(sprite_model::DrawnEntry(frame + 1)));
    for (const Named& n : named) {
      if (n.frame != frame) continue;
      ++named_seen;
      EXPECT_EQ(entry, n.entry);
      EXPECT_EQ(draw.x, n.x);
      EXPECT_EQ(draw.y, n.y);
    }
  }
  EXPECT_EQ(named_seen, static_cast<int>(std::size(named)));
  VideoBuffer = video.real();
  SpriteSurface = sprite.real();
  SpritePathIndex = 0;
  SpritePathBackward = 0;
}

// A logo in which every pixel is told apart by its place, with transparent holes.
uint8_t LogoPixel(int32_t x, int32_t y) {
  if ((x + 2 * y) % 7 == 0) return static_cast<uint8_t>(ColourKey);
  const uint8_t value = static_cast<uint8_t>(x + 3 * y + 1);
  return value == ColourKey ? 34 : value;
}

uint8_t Background(int32_t x, int32_t y) { return static_cast<uint8_t>(((x / 8 + y / 8) % 2) ? 255 : 0); }

struct ClipCase {
  const char* name;
  int32_t x;
  int32_t y;
  bool draws;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }

class DrawSpriteClippedAt : public testing::TestWithParam<ClipCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(surfaces_.ok());
    testing_support::PaintSurfacePixels(SpriteSurface, LogoPixel);
    testing_support::PaintSurfacePixels(VideoBuffer, Background);
  }

  EffectSurfaces surfaces_;
};

TEST_P(DrawSpriteClippedAt, DrawsWhatLandsOnTheScreenAndNothingElse) {
  const ClipCase& c = GetParam();
  std::vector<SurfaceCall> log;
  RecordingSurface video("video", VideoBuffer, &log);
  RecordingSurface sprite("sprite", SpriteSurface, &log);
  VideoBuffer = &video;
  DrawSpriteClipped(&sprite, c.x, c.y);
  VideoBuffer = video.real();

  ASSERT_EQ(log.size(), 1u);
  const SurfaceCall& draw = log[0];
  EXPECT_EQ(draw.surface, "video");
  EXPECT_EQ(draw.method, SurfaceCall::Method::BltFast);
  EXPECT_EQ(draw.source, "sprite");
  EXPECT_EQ(draw.flags, DWORD{DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT});
  ASSERT_TRUE(draw.source_rect.has_value());
  if (c.draws) {
    // Whatever lands, lands inside the screen but for its last column and row.
    const RECT& part = *draw.source_rect;
    EXPECT_EQ(draw.result, DD_OK);
    EXPECT_LE(static_cast<LONG>(draw.x) + (part.right - part.left), 639);
    EXPECT_LE(static_cast<LONG>(draw.y) + (part.bottom - part.top), 479);
  }

  const std::vector<uint8_t> screen = testing_support::SurfacePixels(VideoBuffer);
  int mismatches = 0;
  int logo_pixels = 0;
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 640; ++x) {
      const uint8_t want = sprite_model::ScreenAfterDraw(Background, LogoPixel, c.x, c.y, x, y);
      const uint8_t got = screen[y * 640 + x];
      if (want != Background(x, y)) ++logo_pixels;
      if (got != want && ++mismatches <= 5) {
        ADD_FAILURE() << "(" << x << ", " << y << ") holds " << int(got) << ", not " << int(want);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(logo_pixels > 0, c.draws) << logo_pixels << " pixels of the logo landed";
  // The logo itself is only read.
  const std::vector<uint8_t> logo = testing_support::SurfacePixels(SpriteSurface);
  for (int32_t y = 0; y < 148; ++y) {
    for (int32_t x = 0; x < 256; ++x) ASSERT_EQ(logo[y * 256 + x], LogoPixel(x, y));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sprite, DrawSpriteClippedAt,
    testing::Values(ClipCase{"left_edge", -10, 50, true}, ClipCase{"right_edge", 400, 50, true},
                    ClipCase{"bottom_edge", 50, 340, true}, ClipCase{"last_unclipped", 383, 331, true},
                    ClipCase{"path_start", 360, 200, true}, ClipCase{"origin", 0, 0, true},
                    ClipCase{"top_left_corner", -10, -10, true}, ClipCase{"bottom_right_corner", 500, 400, true},
                    ClipCase{"last_column_left", -255, 0, true}, ClipCase{"first_column_right", 638, 0, true},
                    ClipCase{"last_row_top", 0, -147, true}, ClipCase{"first_row_bottom", 0, 478, true},
                    ClipCase{"right_of_screen", 639, 0, false}, ClipCase{"left_of_screen", -256, 0, false},
                    ClipCase{"below_screen", 0, 479, false}, ClipCase{"above_screen", 0, -148, false},
                    ClipCase{"far_left", -1000, 200, false}, ClipCase{"far_right", 1000, 200, false},
                    ClipCase{"far_above", 100, -1000, false}, ClipCase{"far_below", 100, 1000, false},
                    ClipCase{"far_corner", 100000, -100000, false},
                    ClipCase{"short_extremes", SHRT_MIN, SHRT_MAX, false},
                    ClipCase{"short_extremes_swapped", SHRT_MAX, SHRT_MIN, false}),
    [](const testing::TestParamInfo<ClipCase>& param_info) { return std::string(param_info.param.name); });

// ---- On the real executable ----

// Frames captured headless, each against the whole composed frame: the logo at the
// frame's path point with its key respected, over the grid and under the strips. The
// start at (360, 200), the entries whose lowest rows reach under the bottom strip
// (1010 to 1016, frames 506 to 509), the turn at 1078 and the turn at 0.
TEST(SpriteOnTheExecutable, CapturedFramesShowTheLogoAtThePathPoint) {
  frame_model::Artwork artwork;
  ASSERT_TRUE(frame_model::LoadArtwork(&artwork));
  const std::vector<frame_model::Captured> captured =
      frame_model::CaptureAndCompare(artwork, {1, 2, 506, 507, 508, 509, 540, 541, 1078, 1079, 1080});
  ASSERT_EQ(captured.size(), 11u);
  for (const frame_model::Captured& c : captured) {
    const uint64_t frame = c.frame;
    SCOPED_TRACE("frame " + std::to_string(frame));

    // The logo's own pixels at the path point, where no glyph covers them; and the
    // grid through its keyed outside.
    const sprite_model::PathPoint point = sprite_model::Entry(sprite_model::DrawnEntry(static_cast<int64_t>(frame)));
    int shown = 0, keyed = 0, covered = 0;
    for (int y = 0; y < 148; ++y) {
      for (int x = 0; x < 256; ++x) {
        const int column = point.x + x, row = point.y + y;
        const frame_model::Layer layer = c.want.layer(column, row);
        if (layer == frame_model::Layer::BottomStrip) {
          if (artwork.logo.at(x, y) != ColourKey) ++covered;
          continue;
        }
        if (artwork.logo.at(x, y) == ColourKey) {
          ++keyed;
          EXPECT_EQ(layer, frame_model::Layer::Grid);
          continue;
        }
        ++shown;
        ASSERT_EQ(c.got[row * 640 + column], artwork.logo.at(x, y)) << "logo pixel (" << x << ", " << y << ")";
      }
    }
    EXPECT_GT(shown, 10000);
    EXPECT_GT(keyed, 1000);
    // At entry 1010 (frame 506) only the logo's two lowest rows reach the strip, and
    // no glyph meets them there.
    if (frame >= 507 && frame <= 509) {
      EXPECT_GT(covered, 0) << "the bottom strip lies over the logo";
    }
  }
}

}  // namespace
