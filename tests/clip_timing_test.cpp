// When a clip's frames are shown: GIF keeps the first frame to start in each 1/50 s,
// so at 60 Hz one frame in six is left out and the clip lasts as long as the run.
#include "video/record/clip_timing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Kept frames and the last one's step, over a run of `frames` refreshes at hz.
std::vector<uint64_t> Kept(uint64_t frames, double hz, int64_t* last_step) {
  std::vector<uint64_t> kept;
  int64_t step = -1;
  for (uint64_t i = 0; i < frames; ++i) {
    if (!video::GifKeeps(i, hz, step)) continue;
    step = video::GifStep(i, hz);
    kept.push_back(i);
  }
  *last_step = step;
  return kept;
}

TEST(GifTiming, At60HzLeavesOutOneFrameInSix) {
  int64_t last = 0;
  const std::vector<uint64_t> kept = Kept(180, 60, &last);
  ASSERT_EQ(kept.size(), 150u);
  // Frame i starts at i/60 s; the first to start in step s (from s/50 s) is kept.
  const std::vector<uint64_t> first = {0, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14};
  EXPECT_EQ(std::vector<uint64_t>(kept.begin(), kept.begin() + 12), first);
  EXPECT_EQ(last, 149) << "150 steps of 1/50 s: the run's 3 s";
}

TEST(GifTiming, EveryStepOnceAtAnyRate) {
  for (const double hz : {50.0, 59.94, 60.0, 75.0, 120.0, 144.0}) {
    int64_t last = 0;
    const std::vector<uint64_t> kept = Kept(1000, hz, &last);
    // No step twice, and each kept frame is shown in the step it is stamped with.
    int64_t before = -1;
    for (const uint64_t i : kept) {
      const int64_t step = video::GifStep(i, hz);
      EXPECT_GT(step, before) << hz << " Hz, frame " << i;
      EXPECT_LE(static_cast<double>(step) / 50, static_cast<double>(i) / hz + 1e-9) << hz << " Hz, frame " << i;
      EXPECT_GT(static_cast<double>(step + 1) / 50, static_cast<double>(i) / hz) << hz << " Hz, frame " << i;
      before = step;
    }
    // Every step up to the last has a frame when the display is as fast as GIF or faster.
    EXPECT_EQ(kept.size(), static_cast<size_t>(last + 1)) << hz << " Hz";
  }
}

TEST(GifTiming, ASlowDisplayKeepsEveryFrame) {
  int64_t last = 0;
  EXPECT_EQ(Kept(100, 30, &last).size(), 100u);
  EXPECT_EQ(last, 165) << "frame 99 starts at 3.3 s";
}

struct DelayCase {
  uint64_t refreshes;
  double hz;
  uint16_t num, den;
};

// A frame's length in APNG's 16-bit fraction: exact in lowest terms while it fits,
// then the nearest in the finest decimal steps that fit.
TEST(ApngTiming, DelaysAreExactWhereTheyFitAndNearestElse) {
  const DelayCase cases[] = {
      {1, 60, 1, 60},              // one refresh
      {3, 60, 1, 20},              // two left out, in lowest terms
      {1, 59.94, 50, 2997},        // 1000/59940
      {60, 59.94, 1000, 999},      // a second of refreshes at 59.94
      {1, 144, 1, 144},            //
      {65533, 60, 65533, 60},      // in lowest terms already, and still fits
      {65537, 60, 10923, 10},      // 65537/60 won't fit: 1092.28 s in tenths
      {1000, 59.94, 50000, 2997},  // still exact
      {2000, 59.94, 33367, 1000},  // 100000/2997 won't fit: 33.367 s in thousandths
      {4000000, 60, 65535, 1},     // longer than 65535 s: the longest there is
  };
  for (const DelayCase& c : cases) {
    const video::FrameDelay delay = video::ApngDelay(c.refreshes, c.hz);
    SCOPED_TRACE(std::to_string(c.refreshes) + " refreshes at " + std::to_string(c.hz) + " Hz");
    EXPECT_EQ(delay.num, c.num);
    EXPECT_EQ(delay.den, c.den);
  }
}

}  // namespace
