// The clip's frame times: display refreshes, or GIF's steady 50 Hz grid.
#include "video/record/clip_timing.h"

#include <cmath>
#include <initializer_list>
#include <numeric>

namespace video {

int64_t GifStep(uint64_t index, double refresh_hz) {
  // index / refresh_hz seconds, in steps of 1/50 s; the small allowance keeps a frame
  // that starts exactly on a step (every 6th at 60 Hz) from rounding below it.
  return static_cast<int64_t>(std::floor(static_cast<double>(index) * kGifRate / refresh_hz + 1e-9));
}

bool GifKeeps(uint64_t index, double refresh_hz, int64_t last_kept_step) {
  return GifStep(index, refresh_hz) > last_kept_step;
}

FrameDelay ApngDelay(uint64_t refreshes, double refresh_hz) {
  // The rate as a fraction: hz, or hz * 1000 in thousandths.
  const uint64_t whole = static_cast<uint64_t>(std::llround(refresh_hz));
  const bool exact = std::fabs(refresh_hz - static_cast<double>(whole)) < 1e-9;
  uint64_t num = exact ? refreshes : refreshes * 1000;
  uint64_t den = exact ? whole : static_cast<uint64_t>(std::llround(refresh_hz * 1000));
  const uint64_t common = std::gcd(num, den);
  if (common > 1) {
    num /= common;
    den /= common;
  }
  if (num <= 0xffff && den <= 0xffff && den > 0) return {static_cast<uint16_t>(num), static_cast<uint16_t>(den)};
  const double seconds = static_cast<double>(refreshes) / refresh_hz;
  for (const int step : {1000, 100, 10, 1}) {
    const double ticks = std::round(seconds * step);
    if (ticks <= 0xffff) return {static_cast<uint16_t>(ticks), static_cast<uint16_t>(step)};
  }
  return {0xffff, 1};
}

}  // namespace video
