// Which of a browser's animation frames show a new picture. The page paints at the
// screen's own rate (60, 120, 144, 240 Hz or anything else) and says when each of its
// frames begins; the demo advances one step per refresh of the display it was written
// for, so an emulated display of that rate ticks along the same clock and a flip is
// shown at the first animation frame that reaches its tick:
//  - 60 Hz: every animation frame; 120 and 240 Hz: every 2nd and 4th, evenly;
//  - 144 Hz: 2 or 3 frames per tick, the right speed on average;
//  - a slower screen (50 Hz, a throttled page): a tick or more per animation frame,
//    one step each, so the demo runs slower rather than jumping.
// A page that paints nothing for a while (a hidden tab, a stall) starts the ticks
// afresh at its next frame instead of racing through the missed ones.
// Pure logic over the times passed in, so it is tested without a browser.
#pragma once

#include <array>
#include <cstddef>

namespace video {

class FrameGate {
 public:
  // emulated_hz 0 follows the page: every animation frame shows a new picture.
  explicit FrameGate(double emulated_hz);

  // An animation frame begins at now_ms (the page's clock). True when the emulated
  // display has ticked since the last picture, so the next flip is shown now.
  bool Reached(double now_ms);

 private:
  // Half a typical animation frame: a frame this close before a tick is the one that
  // shows it, so a timestamp's jitter never pushes a picture to the next frame.
  double Slack() const;

  double tick_ms_;           // 0: every frame
  double next_tick_ms_ = 0;  // the tick the next picture waits for
  double last_frame_ms_ = 0;
  bool started_ = false;
  // The last intervals between animation frames, the median taken as typical.
  std::array<double, 9> intervals_{};
  size_t interval_count_ = 0;
};

}  // namespace video
