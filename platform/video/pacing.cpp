// When a window's flip is shown: the emulated refresh against the host's.
#include "video/pacing.h"

#include <algorithm>
#include <cmath>

namespace video {
namespace {

// The rate of the display the demo was written for, and of a host that won't say.
constexpr double kDefaultHz = 60;
// How far a host's reported rate may be from a whole multiple and still be locked
// to it: reported rates are whole numbers (59 or 60 for 59.94 Hz), and a demo 2 %
// slower or faster is not seen, a judder is.
constexpr double kMultipleTolerance = 0.02;
// Presents looked at together before deciding that vsync is not real.
constexpr size_t kProbePresents = 30;

}  // namespace

Pacer::Pacer(const PacingSettings& settings)
    : host_hz_(settings.host_hz > 0 ? settings.host_hz : 0),
      owed_refreshes_(0.5) {  // a half owed up front rounds each frame's share, and shows the first
  const double emulated = settings.emulated_hz > 0 ? settings.emulated_hz : (host_hz_ > 0 ? host_hz_ : kDefaultHz);
  locked_to_vsync_ = settings.vsync && host_hz_ > 0;
  refreshes_per_frame_ = host_hz_ > 0 ? host_hz_ / emulated : 1;
  const long nearest = std::lround(refreshes_per_frame_);
  const bool whole =
      nearest >= 1 && std::fabs(refreshes_per_frame_ / static_cast<double>(nearest) - 1) <= kMultipleTolerance;
  whole_multiple_ = whole ? static_cast<int>(nearest) : 0;
  tick_ns_ = std::llround(1e9 / emulated);
}

FlipPlan Pacer::PlanFlip(int64_t now_ns, bool showing) {
  if (!showing) {
    last_present_ns_ = -1;  // the next present starts a new run of intervals
    return TimerTick(now_ns, 0);
  }
  if (locked_to_vsync_) return FlipPlan{VsyncPresents(), 0};
  return TimerTick(now_ns, 1);
}

FlipPlan Pacer::TimerTick(int64_t now_ns, int presents) {
  const int64_t due = next_tick_ns_ + tick_ns_;
  // The first tick comes at once. A flip that comes after its tick is shown at once
  // and keeps the ticks where they were; one more than a tick late (a stall, a hidden
  // window) starts the ticks afresh rather than rushing frames out to catch up.
  if (next_tick_ns_ < 0 || now_ns - due > tick_ns_) {
    next_tick_ns_ = now_ns;
  } else {
    next_tick_ns_ = due;
  }
  return FlipPlan{presents, next_tick_ns_};
}

int Pacer::VsyncPresents() {
  if (whole_multiple_ > 0) return whole_multiple_;
  owed_refreshes_ += refreshes_per_frame_;
  const double given = std::floor(owed_refreshes_);
  owed_refreshes_ -= given;
  return static_cast<int>(given);
}

void Pacer::Presented(int64_t now_ns) {
  if (!locked_to_vsync_) return;
  if (last_present_ns_ >= 0) intervals_.push_back(now_ns - last_present_ns_);
  last_present_ns_ = now_ns;
  if (intervals_.size() < kProbePresents) return;
  auto middle = intervals_.begin() + static_cast<std::ptrdiff_t>(intervals_.size() / 2);
  std::nth_element(intervals_.begin(), middle, intervals_.end());
  // Presents waiting for a real refresh are one refresh apart; these came back in
  // less than half of one.
  if (static_cast<double>(*middle) < 0.5e9 / host_hz_) locked_to_vsync_ = false;
  intervals_.clear();
}

}  // namespace video
