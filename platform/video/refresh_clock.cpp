#include "video/refresh_clock.h"

#include <cerrno>
#include <ctime>

namespace video {

int64_t MonotonicNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

RefreshClock::RefreshClock(double hz) : period_ns_(static_cast<int64_t>(1e9 / hz + 0.5)) {}

void RefreshClock::WaitForTick() {
  const int64_t now = MonotonicNanoseconds();
  if (next_ns_ == 0 || now - next_ns_ > period_ns_) next_ns_ = now;  // first tick, or fell behind
  next_ns_ += period_ns_;
  timespec until{static_cast<time_t>(next_ns_ / 1000000000), static_cast<long>(next_ns_ % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace video
