// The emulated display's refresh, as a clock flips wait on.
#pragma once

#include <cstdint>

namespace video {

// The ticks of an emulated display refreshing at a fixed rate. WaitForTick sleeps
// until the next tick after the last one waited for, measured on the monotonic clock
// from the first call, so the rate doesn't drift with the time the frames take. A
// caller that fell behind by more than a tick starts counting afresh instead of
// racing to catch up. The wait ends early once wake_fd is readable (a signal came).
class RefreshClock {
 public:
  explicit RefreshClock(double hz);
  void WaitForTick(int wake_fd);
  int64_t period_ns() const { return period_ns_; }

 private:
  int64_t period_ns_;
  int64_t next_ns_ = 0;
};

int64_t MonotonicNanoseconds();

// Sleeps until the monotonic clock reaches when_ns, or until wake_fd (when not -1)
// becomes readable, whichever is first.
void SleepUntil(int64_t when_ns, int wake_fd);

}  // namespace video
