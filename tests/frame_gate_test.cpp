// Which of a page's animation frames show a new picture, on screens of every rate.
#include "video/frame_gate.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace video {
namespace {

// The animation frames of `seconds` on a screen of host_hz, each timestamp off by up
// to jitter_ms (alternately early and late), and which of them advanced.
std::vector<bool> Frames(FrameGate& gate, double host_hz, double seconds, double jitter_ms, double start_ms = 1000) {
  std::vector<bool> advanced;
  const int frames = static_cast<int>(std::lround(host_hz * seconds));
  for (int i = 0; i < frames; ++i) {
    const double jitter = (i % 2 ? 1 : -1) * jitter_ms * ((i * 7) % 5) / 4.0;
    advanced.push_back(gate.Reached(start_ms + i * 1000.0 / host_hz + jitter));
  }
  return advanced;
}

int Count(const std::vector<bool>& advanced) {
  int n = 0;
  for (bool a : advanced) n += a;
  return n;
}

struct RateCase {
  double host_hz;
  int every;  // a whole multiple: exactly every n-th frame advances; 0: not one
};

class FrameGateRates : public testing::TestWithParam<RateCase> {};

// Ten seconds at 60 Hz are 600 steps on any screen that is at least as fast.
TEST_P(FrameGateRates, SixtyStepsASecond) {
  const RateCase c = GetParam();
  FrameGate gate(60);
  const std::vector<bool> advanced = Frames(gate, c.host_hz, 10, 1.0);
  EXPECT_NEAR(Count(advanced), 600, 1) << c.host_hz << " Hz";
  if (c.every > 0) {
    // No judder: the same number of animation frames shows every picture.
    for (size_t i = 0; i < advanced.size(); ++i) EXPECT_EQ(advanced[i], i % c.every == 0) << "frame " << i;
  } else {
    // 144 Hz: each picture is shown for 2 or 3 animation frames, never 1 or 4.
    int since = 0;
    for (size_t i = 1; i < advanced.size(); ++i) {
      ++since;
      if (!advanced[i]) continue;
      EXPECT_TRUE(since == 2 || since == 3) << "frame " << i << " after " << since;
      since = 0;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, FrameGateRates,
                         testing::Values(RateCase{60, 1}, RateCase{120, 2}, RateCase{240, 4}, RateCase{144, 0}),
                         [](const testing::TestParamInfo<RateCase>& p) {
                           return std::to_string(static_cast<int>(p.param.host_hz)) + "Hz";
                         });

// A screen slower than the emulated display shows each step once: slower, no jumps.
TEST(FrameGate, SlowScreenAdvancesEveryFrame) {
  FrameGate gate(60);
  const std::vector<bool> advanced = Frames(gate, 50, 4, 0.5);
  EXPECT_EQ(Count(advanced), static_cast<int>(advanced.size()));
}

// A hidden tab paints nothing; when it shows again the demo goes on one step per
// tick from there, without racing through the ticks it missed.
TEST(FrameGate, HiddenTabResumesWithoutRacing) {
  FrameGate gate(60);
  Frames(gate, 120, 1, 0.5);
  const std::vector<bool> after = Frames(gate, 120, 1, 0.5, 1000 + 1000 + 30000);
  EXPECT_TRUE(after[0]);
  EXPECT_NEAR(Count(after), 60, 1);
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], i % 2 == 0) << "frame " << i;
}

// QUIB_REFRESH=host: the page's own rate, every animation frame a step.
TEST(FrameGate, FollowingTheScreenAdvancesEveryFrame) {
  FrameGate gate(0);
  const std::vector<bool> advanced = Frames(gate, 144, 2, 1.0);
  EXPECT_EQ(Count(advanced), static_cast<int>(advanced.size()));
}

// Another emulated rate: 30 Hz on a 60 Hz screen is every other frame.
TEST(FrameGate, OtherEmulatedRates) {
  FrameGate gate(30);
  const std::vector<bool> advanced = Frames(gate, 60, 3, 1.0);
  for (size_t i = 0; i < advanced.size(); ++i) EXPECT_EQ(advanced[i], i % 2 == 0) << "frame " << i;
}

}  // namespace
}  // namespace video
