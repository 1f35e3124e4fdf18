// The refresh tick and the flip's wait end as soon as their wake-up descriptor is
// readable, however far away the tick is; without one they sleep the whole time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "video/refresh_clock.h"

namespace {

class ReadablePipe {
 public:
  ReadablePipe() {
    EXPECT_EQ(pipe2(fds_, O_CLOEXEC), 0);
    const char byte = 1;
    EXPECT_EQ(write(fds_[1], &byte, 1), 1);
  }
  ~ReadablePipe() {
    close(fds_[0]);
    close(fds_[1]);
  }
  int read_end() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
};

constexpr int64_t kHourNs = int64_t{3600} * 1000000000;

// A wait that ignored the descriptor would not return within the test's time limit.
TEST(RefreshClock, ATickAnHourAwayEndsAtOnceWhenWoken) {
  ReadablePipe woken;
  video::RefreshClock clock(1.0 / 3600);
  clock.WaitForTick(woken.read_end());
  clock.WaitForTick(woken.read_end());
}

TEST(RefreshClock, ASleepAnHourLongEndsAtOnceWhenWoken) {
  ReadablePipe woken;
  video::SleepUntil(video::MonotonicNanoseconds() + kHourNs, woken.read_end());
}

TEST(RefreshClock, WithoutADescriptorTheSleepLastsUntilItsTime) {
  const int64_t until = video::MonotonicNanoseconds() + 20000000;
  video::SleepUntil(until, -1);
  EXPECT_GE(video::MonotonicNanoseconds(), until);
}

}  // namespace
