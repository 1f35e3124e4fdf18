// The clip's frame times: display refreshes, or GIF's steady 50 Hz grid.
#include "video/record/clip_timing.h"

#include <cmath>

namespace video {

int64_t GifStep(uint64_t index, double refresh_hz) {
  // index / refresh_hz seconds, in steps of 1/50 s; the small allowance keeps a frame
  // that starts exactly on a step (every 6th at 60 Hz) from rounding below it.
  return static_cast<int64_t>(std::floor(static_cast<double>(index) * kGifRate / refresh_hz + 1e-9));
}

bool GifKeeps(uint64_t index, double refresh_hz, int64_t last_kept_step) {
  return GifStep(index, refresh_hz) > last_kept_step;
}

}  // namespace video
