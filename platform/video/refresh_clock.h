#pragma once

#include <cstdint>

namespace video {

// The ticks of an emulated display refreshing at a fixed rate. WaitForTick sleeps
// until the next tick after the last one waited for, measured on the monotonic clock
// from the first call, so the rate doesn't drift with the time the frames take. A
// caller that fell behind by more than a tick starts counting afresh instead of
// racing to catch up.
class RefreshClock {
 public:
  explicit RefreshClock(double hz);
  void WaitForTick();
  int64_t period_ns() const { return period_ns_; }

 private:
  int64_t period_ns_;
  int64_t next_ns_ = 0;
};

int64_t MonotonicNanoseconds();

}  // namespace video
