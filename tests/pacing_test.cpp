// The pacer against simulated hosts: a display whose presents wait for its refresh
// (at its true rate, which may differ from the one it reports), or one whose presents
// return at once. Time is simulated, so nothing here depends on the machine's speed.
#include "video/pacing.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace video {
namespace {

constexpr int64_t kSecond = 1000000000;
constexpr int64_t kFrameWork = 1000000;  // the demo's work between flips: 1 ms

struct Host {
  double true_hz;
  bool presents_wait;  // false: no vertical sync, a present takes 0.2 ms
};

struct Flip {
  int presents;
  int64_t wait_until_ns;
  int64_t started_ns;
  int64_t shown_ns;  // when its first present returned; -1 when never shown
};

// Runs `flips` flips on the host the way the window output does: wait, then present
// as often as planned, telling the pacer when each present returned.
class SimulatedRun {
 public:
  SimulatedRun(const PacingSettings& settings, Host host) : pacer(settings), host_(host) {}

  void Run(int flips, bool showing = true) {
    for (int i = 0; i < flips; ++i) {
      Flip f{0, 0, now_, -1};
      const FlipPlan plan = pacer.PlanFlip(now_, showing);
      f.presents = plan.presents;
      f.wait_until_ns = plan.wait_until_ns;
      now_ = std::max(now_, plan.wait_until_ns);
      for (int p = 0; p < plan.presents; ++p) {
        Present();
        if (p == 0) f.shown_ns = now_;
        pacer.Presented(now_);
      }
      flips_.push_back(f);
      now_ += kFrameWork;
    }
  }

  void Stall(int64_t ns) { now_ += ns; }
  int64_t now() const { return now_; }
  const std::vector<Flip>& flips() const { return flips_; }

  int TotalPresents(size_t from = 0) const {
    int total = 0;
    for (size_t i = from; i < flips_.size(); ++i) total += flips_[i].presents;
    return total;
  }

  Pacer pacer;

 private:
  void Present() {
    if (!host_.presents_wait) {
      now_ += 200000;
      return;
    }
    // The next refresh after now; now may be a refresh itself, rounded to the
    // nanosecond, so count it as reached from a microsecond before.
    const double period = kSecond / host_.true_hz;
    const auto refresh = static_cast<int64_t>(std::floor((static_cast<double>(now_) + 1000) / period)) + 1;
    now_ = std::llround(static_cast<double>(refresh) * period);
  }

  Host host_;
  int64_t now_ = 0;
  std::vector<Flip> flips_;
};

struct MultipleCase {
  const char* what;
  PacingSettings settings;
  double true_hz;
  int refreshes_per_frame;
};

// Host rates that are whole multiples of the emulated one: every frame is shown for
// the same number of refreshes, none held longer than another.
const MultipleCase kMultiples[] = {
    {"60 on 60 Hz", {60, true, 60}, 60, 1},
    {"60 on 120 Hz", {60, true, 120}, 120, 2},
    {"60 on 240 Hz", {60, true, 240}, 240, 4},
    {"60 on a 59.94 Hz display reported as 59", {60, true, 59}, 59.94, 1},
    {"60 on a 119.88 Hz display reported as 120", {60, true, 120}, 119.88, 2},
    {"30 on 60 Hz", {30, true, 60}, 60, 2},
    {"following a 144 Hz host", {0, true, 144}, 144, 1},
};

class WholeMultipleTest : public testing::TestWithParam<MultipleCase> {};

TEST_P(WholeMultipleTest, EveryFrameGetsTheSameRefreshes) {
  const MultipleCase& c = GetParam();
  SimulatedRun run(c.settings, Host{c.true_hz, true});
  run.Run(1200);
  EXPECT_TRUE(run.pacer.locked_to_vsync());
  const double period = kSecond / c.true_hz;
  for (size_t i = 0; i < run.flips().size(); ++i) {
    const Flip& f = run.flips()[i];
    ASSERT_EQ(f.presents, c.refreshes_per_frame) << "flip " << i;
    ASSERT_LE(f.wait_until_ns, f.started_ns) << "flip " << i << " waited on a timer";
    if (i == 0) continue;
    const double apart = static_cast<double>(f.shown_ns - run.flips()[i - 1].shown_ns) / period;
    ASSERT_NEAR(apart, c.refreshes_per_frame, 0.01) << "flip " << i << " judders";
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, WholeMultipleTest, testing::ValuesIn(kMultiples), quibtest::ByWhat());

struct RatioCase {
  const char* what;
  double host_hz;
  int fewest;
  int most;
};

// Other rates: each frame gets the refreshes of its tick, so 600 frames at 60 Hz take
// 10 s of the host's refreshes (to one refresh), spread as evenly as they can be.
const RatioCase kRatios[] = {
    {"144 Hz", 144, 2, 3},
    {"75 Hz", 75, 1, 2},
    {"165 Hz", 165, 2, 3},
    {"50 Hz drops frames", 50, 0, 1},
};

class RatioTest : public testing::TestWithParam<RatioCase> {};

TEST_P(RatioTest, KeepsTheEmulatedSpeedOnAverage) {
  const RatioCase& c = GetParam();
  SimulatedRun run(PacingSettings{60, true, c.host_hz}, Host{c.host_hz, true});
  run.Run(600);
  EXPECT_TRUE(run.pacer.locked_to_vsync());
  EXPECT_NEAR(run.TotalPresents(), c.host_hz * 10, 1);
  for (const Flip& f : run.flips()) {
    ASSERT_GE(f.presents, c.fewest);
    ASSERT_LE(f.presents, c.most);
  }
  EXPECT_GT(run.flips()[0].presents, 0) << "the first frame is shown";
  // The elapsed time follows: 10 s, give or take a refresh and the last frame's work.
  EXPECT_NEAR(static_cast<double>(run.now()), 10.0 * kSecond, kSecond / c.host_hz + 2 * kFrameWork);
}

INSTANTIATE_TEST_SUITE_P(Hosts, RatioTest, testing::ValuesIn(kRatios), quibtest::ByWhat());

// A display that says 60 Hz but whose presents don't wait: after a short look the
// timer takes over, and from then on flips are one emulated tick apart.
TEST(Pacer, PresentsThatDontWaitHandOverToTheTimer) {
  SimulatedRun run(PacingSettings{60, true, 60}, Host{60, false});
  run.Run(40);
  EXPECT_FALSE(run.pacer.locked_to_vsync());
  const size_t first_timed = run.flips().size();
  run.Run(600);
  EXPECT_EQ(run.pacer.tick_ns(), 16666667);
  for (size_t i = first_timed + 1; i < run.flips().size(); ++i) {
    ASSERT_EQ(run.flips()[i].presents, 1);
    ASSERT_EQ(run.flips()[i].wait_until_ns - run.flips()[i - 1].wait_until_ns, run.pacer.tick_ns()) << "flip " << i;
  }
  const int64_t span = run.flips().back().shown_ns - run.flips()[first_timed].shown_ns;
  EXPECT_NEAR(static_cast<double>(span), 599.0 * kSecond / 60, 1e6);
}

TEST(Pacer, RealVsyncStaysLockedThroughManyLooks) {
  SimulatedRun run(PacingSettings{60, true, 60}, Host{60, true});
  run.Run(3000);
  EXPECT_TRUE(run.pacer.locked_to_vsync());
}

struct TimerCase {
  const char* what;
  PacingSettings settings;
  int64_t tick_ns;
};

// No vsync to lock to: an unknown host rate, or QUIB_VSYNC=0. The timer ticks at the
// emulated rate, or for QUIB_REFRESH=host at the host's rate (60 when unknown).
const TimerCase kTimers[] = {
    {"host rate unknown", {60, true, 0}, 16666667},
    {"QUIB_VSYNC=0 on 144 Hz", {60, false, 144}, 16666667},
    {"QUIB_REFRESH=75, no vsync", {75, false, 60}, 13333333},
    {"following an unknown host", {0, true, 0}, 16666667},
    {"following a 144 Hz host without vsync", {0, false, 144}, 6944444},
};

class TimerTest : public testing::TestWithParam<TimerCase> {};

TEST_P(TimerTest, FlipsAreOneTickApart) {
  const TimerCase& c = GetParam();
  SimulatedRun run(c.settings, Host{60, false});
  run.Run(300);
  EXPECT_FALSE(run.pacer.locked_to_vsync());
  EXPECT_EQ(run.pacer.tick_ns(), c.tick_ns);
  EXPECT_LE(run.flips()[0].wait_until_ns, 0) << "the first flip is shown at once";
  for (size_t i = 1; i < run.flips().size(); ++i) {
    ASSERT_EQ(run.flips()[i].presents, 1);
    ASSERT_EQ(run.flips()[i].wait_until_ns - run.flips()[i - 1].wait_until_ns, c.tick_ns);
    ASSERT_EQ(run.flips()[i].shown_ns - run.flips()[i].wait_until_ns, 200000) << "presented as soon as due";
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, TimerTest, testing::ValuesIn(kTimers), quibtest::ByWhat());

TEST(Pacer, AFlipLessThanATickLateKeepsTheTicks) {
  SimulatedRun run(PacingSettings{60, false, 60}, Host{60, false});
  run.Run(10);
  const int64_t grid = run.flips().back().wait_until_ns;
  run.Stall(20000000);  // 20 ms: the next tick (16.7 ms on) has passed, the one after hasn't
  run.Run(2);
  const Flip& late = run.flips()[10];
  EXPECT_EQ(late.wait_until_ns, grid + 16666667);
  EXPECT_LT(late.wait_until_ns, late.started_ns) << "shown at once";
  EXPECT_EQ(run.flips()[11].wait_until_ns, grid + 2 * 16666667);
}

TEST(Pacer, AStallStartsTheTicksAfreshInsteadOfRushing) {
  SimulatedRun run(PacingSettings{60, false, 60}, Host{60, false});
  run.Run(10);
  run.Stall(500000000);  // half a second: a dragged window, a busy machine
  run.Run(5);
  const Flip& after = run.flips()[10];
  EXPECT_EQ(after.wait_until_ns, after.started_ns);
  for (size_t i = 11; i < 15; ++i) {
    EXPECT_EQ(run.flips()[i].wait_until_ns - run.flips()[i - 1].wait_until_ns, 16666667) << "flip " << i;
  }
}

TEST(Pacer, AHiddenWindowIsPacedByTheTimerAndShowsNothing) {
  SimulatedRun run(PacingSettings{60, true, 120}, Host{120, true});
  run.Run(60);
  ASSERT_TRUE(run.pacer.locked_to_vsync());
  const size_t hidden_from = run.flips().size();
  run.Run(120, /*showing=*/false);
  for (size_t i = hidden_from; i < run.flips().size(); ++i) {
    ASSERT_EQ(run.flips()[i].presents, 0);
    if (i > hidden_from) {
      ASSERT_EQ(run.flips()[i].wait_until_ns - run.flips()[i - 1].wait_until_ns, 16666667);
    }
  }
  // Two seconds hidden at 60 Hz, not a burst of frames.
  EXPECT_NEAR(static_cast<double>(run.flips().back().wait_until_ns - run.flips()[hidden_from].wait_until_ns),
              119.0 * kSecond / 60, 100);
  run.Run(60);
  EXPECT_TRUE(run.pacer.locked_to_vsync());
  EXPECT_EQ(run.flips().back().presents, 2);
}

}  // namespace
}  // namespace video
