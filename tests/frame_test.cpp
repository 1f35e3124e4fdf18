// Frame composition: the stages of RenderFrame in their order, the present step and
// the one-time preparation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/surfaces.h"
#include "effects/frame.h"
#include "effects/grid.h"
#include "fault/fault.h"
#include "recording/recording_surface.h"
#include "support/effect_surfaces.h"
#include "support/grid_model.h"

namespace {

using testing_support::RecordingSurface;
using testing_support::SurfaceCall;

// Every surface of the frame recorded in one log, in the order of the calls.
class FrameTest : public ::testing::Test {
 protected:
  // The recorders go in last, so the pattern and the fills drawn here reach the real surfaces
  // directly and each test starts with an empty log.
  void SetUp() override {
    ASSERT_TRUE(surfaces_.ok());
    saved_height_ = GridHeight;
    saved_shrinking_ = GridShrinking;
    GridHeight = 199;
    GridShrinking = 1;
    DrawPattern();
    // Sprite, glyphs and strips all transparent: whatever the keyed stages copy
    // leaves the grid as it is, so the frame can be held against the grid's model.
    for (LPDIRECTDRAWSURFACE surface : {SpriteSurface, FontSurface, ScrollSurface1, ScrollSurface2}) {
      testing_support::FillSurfacePixels(surface, static_cast<uint8_t>(ColourKey));
    }
    // Each global pointer is swapped for a recorder that wraps the real surface. real_ and
    // recorders_ grow in step with kRecorded, and TearDown and Real depend on the shared index.
    for (auto [variable, name] : kRecorded) {
      real_.push_back(*variable);
      recorders_.push_back(std::make_unique<RecordingSurface>(name, *variable, &log_));
      *variable = recorders_.back().get();
    }
  }

  // The globals must get their real surfaces back before the fixture is destroyed, since the
  // recorders die with it and the pointers would dangle.
  void TearDown() override {
    fault::Arm(nullptr, 0);
    for (size_t i = 0; i < real_.size(); ++i) *kRecorded[i].first = real_[i];
    GridHeight = saved_height_;
    GridShrinking = saved_shrinking_;
  }

  // Finds the surface beneath a recorder by its name in kRecorded. Tests fill and read pixels
  // through it so that their own access stays out of the log. An unknown name gives null.
  LPDIRECTDRAWSURFACE Real(const char* name) const {
    for (size_t i = 0; i < real_.size(); ++i) {
      if (std::string(kRecorded[i].second) == name) return real_[i];
    }
    return nullptr;
  }

  // Index of the first and last call that the predicate picks; -1 when none.
  struct Calls {
    int first;
    int last;
  };
  // One pass over the log: first is set at the first match, last is overwritten at each one.
  // Matches at 2, 3 and 7 give {2, 7}. Equal values other than -1 mean exactly one matching call.
  template <typename Pick>
  Calls Span(Pick pick) const {
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(log_.size()); ++i) {
      if (!pick(log_[i])) continue;
      if (first < 0) first = i;
      last = i;
    }
    return {first, last};
  }

  // Holds the addresses of the global pointers, not their values, so that SetUp and TearDown can
  // exchange what the effects code draws to.
  static constexpr std::pair<LPDIRECTDRAWSURFACE*, const char*> kRecorded[] = {
      {&VideoBuffer, "VideoBuffer"},       {&BackBuffer, "BackBuffer"},   {&PatternSurface, "PatternSurface"},
      {&SpriteSurface, "SpriteSurface"},   {&FontSurface, "FontSurface"}, {&ScrollSurface1, "ScrollSurface1"},
      {&ScrollSurface2, "ScrollSurface2"},
  };

  testing_support::EffectSurfaces surfaces_;
  std::vector<LPDIRECTDRAWSURFACE> real_;
  std::vector<std::unique_ptr<RecordingSurface>> recorders_;
  std::vector<SurfaceCall> log_;
  int32_t saved_height_ = 0;
  int32_t saved_shrinking_ = 0;
};

// Checks for an unkeyed copy of the full 640x480 picture to the top left corner. The ASSERT guards
// the reads of the rectangle, but it leaves only this function; the calling test goes on.
void ExpectPresent(const SurfaceCall& call) {
  EXPECT_EQ(call.surface, "BackBuffer");
  EXPECT_EQ(call.method, SurfaceCall::Method::BltFast);
  EXPECT_EQ(call.x, 0u);
  EXPECT_EQ(call.y, 0u);
  EXPECT_EQ(call.source, "VideoBuffer");
  ASSERT_TRUE(call.source_rect.has_value());
  EXPECT_EQ(call.source_rect->left, 0);
  EXPECT_EQ(call.source_rect->top, 0);
  EXPECT_EQ(call.source_rect->right, 640);
  EXPECT_EQ(call.source_rect->bottom, 480);
  EXPECT_EQ(call.flags, 0x10u) << "DDBLTFAST_WAIT alone: no colour key";
}

TEST_F(FrameTest, StagesRunInTheirOrderAndThePresentComesLast) {
  RenderFrame();
  ASSERT_FALSE(log_.empty());
  // The grid opens the frame with its clear of VideoBuffer.
  EXPECT_EQ(log_.front().surface, "VideoBuffer");
  EXPECT_EQ(log_.front().flags, DDBLT_COLORFILL | DDBLT_WAIT);
  EXPECT_FALSE(log_.front().dest.has_value());

  const auto grid = Span([](const SurfaceCall& c) { return c.source == "PatternSurface"; });
  const auto sprite = Span([](const SurfaceCall& c) { return c.source == "SpriteSurface"; });
  // A scroller's stage covers the calls that draw into its strip as well as those that copy from
  // it, so both sides are matched.
  const auto bottom =
      Span([](const SurfaceCall& c) { return c.surface == "ScrollSurface1" || c.source == "ScrollSurface1"; });
  const auto top =
      Span([](const SurfaceCall& c) { return c.surface == "ScrollSurface2" || c.source == "ScrollSurface2"; });
  const auto present = Span([](const SurfaceCall& c) { return c.surface == "BackBuffer"; });
  // These must stop the test: a stage that never ran has -1 for both ends, and some of the order
  // checks below would then pass without meaning anything.
  ASSERT_GE(grid.first, 1) << "the grid seeds from the pattern after its clear";
  ASSERT_GE(sprite.first, 0) << "the sprite is drawn";
  ASSERT_GE(bottom.first, 0) << "the bottom scroller steps";
  ASSERT_GE(top.first, 0) << "the top scroller steps";
  // Compares the first call of each stage with the last of the one before, so the stages may not
  // overlap even by a single call.
  EXPECT_GT(sprite.first, grid.last);
  EXPECT_GT(bottom.first, sprite.last);
  EXPECT_GT(top.first, bottom.last);
  EXPECT_GT(present.first, top.last);
  ASSERT_EQ(present.first, present.last) << "one present per frame";
  EXPECT_EQ(present.last, static_cast<int>(log_.size()) - 1);
  ExpectPresent(log_.back());
  EXPECT_EQ(GridHeight, 198) << "the grid moved one step";
}

TEST_F(FrameTest, FramesShowTheGridOfEachHeightInTurn) {
  // The height is drawn first and stepped afterwards, so the first frame shows 199 and the third
  // 197. Running them in a row also shows that nothing of an earlier frame stays behind.
  for (int n : {199, 198, 197}) {
    RenderFrame();
    const std::vector<uint8_t> expected = grid_model::Picture(n);
    EXPECT_TRUE(testing_support::SurfacePixels(Real("VideoBuffer")) == expected) << "VideoBuffer, N = " << n;
    EXPECT_TRUE(testing_support::SurfacePixels(Real("BackBuffer")) == expected) << "BackBuffer, N = " << n;
  }
}

// The present uses no colour key: index 33 reaches BackBuffer like every other index.
TEST_F(FrameTest, PresentCopiesEveryPixelKeyIncluded) {
  LPDIRECTDRAWSURFACE video = Real("VideoBuffer");
  testing_support::FillSurfacePixels(video, static_cast<uint8_t>(ColourKey));
  // A value other than the key: a keyed copy would skip every pixel and leave the 5s standing, and
  // the count below would be 0.
  testing_support::FillSurfacePixels(Real("BackBuffer"), 5);
  PresentVideoBuffer(VideoBuffer);
  ASSERT_EQ(log_.size(), 1u);
  ExpectPresent(log_[0]);
  const std::vector<uint8_t> back = testing_support::SurfacePixels(Real("BackBuffer"));
  EXPECT_EQ(std::count(back.begin(), back.end(), static_cast<uint8_t>(ColourKey)), 640 * 480);
}

TEST_F(FrameTest, PresentCopiesThePictureUnchanged) {
  RenderFrame();
  log_.clear();
  LPDIRECTDRAWSURFACE video = Real("VideoBuffer");
  // RenderFrame has already presented this same picture, so BackBuffer is overwritten first;
  // otherwise a present that copied nothing would pass.
  testing_support::FillSurfacePixels(Real("BackBuffer"), 5);
  PresentVideoBuffer(VideoBuffer);
  EXPECT_TRUE(testing_support::SurfacePixels(Real("BackBuffer")) == testing_support::SurfacePixels(video));
}

// RenderFrame tests nothing: with every Blt of the frame failing, the later stages
// and the present still run, and the animation still moves on.
TEST_F(FrameTest, FailingBlitsStopNoStage) {
  std::vector<fault::Fault> faults;
  // A fault strikes one numbered call, so failing them all takes one entry per call. The loop over
  // the log checks that 64 were enough: a Blt beyond them would not have returned
  // DDERR_SURFACELOST. The present is a BltFast, counted separately, and still works.
  for (unsigned long long call = 1; call <= 64; ++call) faults.push_back({FaultOp::Blt, call, DDERR_SURFACELOST});
  fault::Arm(faults.data(), static_cast<int>(faults.size()));
  testing_support::FillSurfacePixels(Real("VideoBuffer"), 9);
  RenderFrame();
  ASSERT_FALSE(log_.empty());
  for (const SurfaceCall& call : log_) {
    if (call.method == SurfaceCall::Method::Blt) {
      EXPECT_EQ(call.result, DDERR_SURFACELOST);
    }
  }
  ExpectPresent(log_.back());
  EXPECT_EQ(log_.back().result, DD_OK);
  EXPECT_EQ(GridHeight, 198);
  // Nothing was drawn, so the present shows what VideoBuffer still held.
  const std::vector<uint8_t> back = testing_support::SurfacePixels(Real("BackBuffer"));
  EXPECT_EQ(std::count(back.begin(), back.end(), 9), 640 * 480);
}

TEST_F(FrameTest, InitEffectsLeavesVideoBufferBlack) {
  // Any value but 0 will do, so that the black found at the end must come from InitEffects.
  testing_support::FillSurfacePixels(Real("VideoBuffer"), 77);
  InitEffects();
  const auto fills = Span([](const SurfaceCall& c) { return c.surface == "VideoBuffer"; });
  ASSERT_GE(fills.first, 0);
  // Equal ends mean a single call drew to VideoBuffer, so the clear examined next is the only one.
  EXPECT_EQ(fills.first, fills.last) << "one clear";
  const SurfaceCall& clear = log_[fills.first];
  EXPECT_EQ(clear.flags, DDBLT_COLORFILL | DDBLT_WAIT);
  EXPECT_FALSE(clear.dest.has_value());
  ASSERT_TRUE(clear.fx.has_value());
  EXPECT_EQ(clear.fx->dwSize, sizeof(DDBLTFX)) << "the published size: 100 on 32-bit x86, 128 on x86-64";
  EXPECT_EQ(clear.fx->dwFillColor, 0u);
  EXPECT_EQ(fills.last, static_cast<int>(log_.size()) - 1) << "the clear comes last";
  const std::vector<uint8_t> picture = testing_support::SurfacePixels(Real("VideoBuffer"));
  EXPECT_EQ(std::count(picture.begin(), picture.end(), 0), 640 * 480);
  EXPECT_EQ(GridHeight, 199) << "no frame was drawn";
}

}  // namespace
