// The ticks of an emulated display on the monotonic clock.
#include "video/refresh_clock.h"

#include <poll.h>

#include <cerrno>
#include <cmath>
#include <ctime>

namespace video {

int64_t MonotonicNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

RefreshClock::RefreshClock(double hz) : period_ns_(std::llround(1e9 / hz)) {}

void SleepUntil(int64_t when_ns, int wake_fd) {
  for (;;) {
    const int64_t left_ns = when_ns - MonotonicNanoseconds();
    if (left_ns <= 0) return;
    const timespec left{static_cast<time_t>(left_ns / 1000000000), static_cast<long>(left_ns % 1000000000)};
    pollfd wake{wake_fd, POLLIN, 0};  // a negative descriptor is not polled: a plain sleep
    const int ready = ppoll(&wake, 1, &left, nullptr);
    if (ready > 0) return;
    if (ready < 0 && errno != EINTR) return;
  }
}

void RefreshClock::WaitForTick(int wake_fd) {
  const int64_t now = MonotonicNanoseconds();
  if (next_ns_ == 0 || now - next_ns_ > period_ns_) next_ns_ = now;  // first tick, or fell behind
  next_ns_ += period_ns_;
  SleepUntil(next_ns_, wake_fd);
}

}  // namespace video
