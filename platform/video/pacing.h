// When a flip reaches the screen. The demo advances one step per refresh of the
// display it was written for, so the window emulates that display's refresh and
// shows each of its frames at the host's next vertical refresh:
//  - host rate a whole multiple of the emulated rate (60 on 60, 120, 240 Hz): each
//    frame is presented for exactly that many host refreshes, locked to vsync, so no
//    frame is held longer than another (no judder);
//  - any other host rate (144 Hz, 50 Hz): each frame gets the host refreshes that
//    fall into its tick, 2 or 3 on 144 Hz, sometimes none on 50 Hz, so the speed is
//    right on average;
//  - no usable vsync (unknown rate, a virtual display, presents that return at
//    once, QUIB_VSYNC=0, a hidden window): a timer on the monotonic clock ticks at the
//    emulated rate and the frame is presented as soon as its tick has come.
// Pure logic over times passed in, so it is tested without a display or a clock.
#pragma once

#include <cstdint>
#include <vector>

namespace video {

struct PacingSettings {
  double emulated_hz;  // the emulated display's rate; 0: follow the host
  bool vsync;          // presents wait for the host's vertical refresh
  double host_hz;      // the host's rate as the display reports it; 0: unknown
};

// What one flip does: sleep until wait_until_ns (nothing to wait for when it has
// passed), then present the frame `presents` times, each at its own host refresh.
// No presents: the frame is not shown (a hidden window, or a host slower than the
// emulated display dropping a frame).
struct FlipPlan {
  int presents;
  int64_t wait_until_ns;
};

class Pacer {
 public:
  explicit Pacer(const PacingSettings& settings);

  // The plan for the flip made at now_ns. showing: the window can be seen.
  FlipPlan PlanFlip(int64_t now_ns, bool showing);
  // A present that waited for vsync returned at now_ns. Presents that come back much
  // faster than the host refreshes mean the vsync is not real: the timer takes over.
  void Presented(int64_t now_ns);

  bool locked_to_vsync() const { return locked_to_vsync_; }
  // The timer's tick, in nanoseconds.
  int64_t tick_ns() const { return tick_ns_; }

 private:
  FlipPlan TimerTick(int64_t now_ns, int presents);
  int VsyncPresents();

  bool locked_to_vsync_;
  double host_hz_;
  double refreshes_per_frame_;  // host refreshes per emulated frame
  int whole_multiple_;          // refreshes_per_frame_ as a whole number, 0 if it isn't one
  double owed_refreshes_;       // refreshes owed to frames so far, less those given
  int64_t tick_ns_;
  int64_t next_tick_ns_ = -1;  // -1: no tick yet
  int64_t last_present_ns_ = -1;
  std::vector<int64_t> intervals_;  // present to present, while locked to vsync
};

}  // namespace video
