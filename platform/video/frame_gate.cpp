// The emulated display's refreshes over a browser's animation frames.
#include "video/frame_gate.h"

#include <algorithm>

namespace video {
namespace {

// An interval longer than this is a pause, not the screen's rate.
constexpr double kLongestFrameMs = 100;

}  // namespace

FrameGate::FrameGate(double emulated_hz) : tick_ms_(emulated_hz > 0 ? 1000.0 / emulated_hz : 0) {}

double FrameGate::Slack() const {
  if (interval_count_ == 0) return 0;
  const size_t n = std::min(interval_count_, intervals_.size());
  std::array<double, 9> sorted = intervals_;
  std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n));
  return sorted[n / 2] / 2;
}

bool FrameGate::Reached(double now_ms) {
  if (started_) {
    const double interval = now_ms - last_frame_ms_;
    if (interval > 0 && interval < kLongestFrameMs) intervals_[interval_count_++ % intervals_.size()] = interval;
  }
  last_frame_ms_ = now_ms;
  if (tick_ms_ == 0) return true;
  if (!started_) {
    started_ = true;
    next_tick_ms_ = now_ms + tick_ms_;
    return true;
  }
  if (now_ms < next_tick_ms_ - Slack()) return false;
  // More than a tick late: the ticks start again from here rather than catch up.
  next_tick_ms_ = now_ms - next_tick_ms_ > tick_ms_ ? now_ms + tick_ms_ : next_tick_ms_ + tick_ms_;
  return true;
}

}  // namespace video
