// When each frame of a clip is shown. APNG, WebM and MP4 count in refreshes of the
// display (1/60 s at 60 Hz), every frame kept; APNG says each frame's length as a
// fraction of 16-bit terms. GIF counts delays in hundredths of a
// second and browsers slow any delay under 2/100 s, so a GIF plays on a steady 50 Hz
// grid: the frame kept in each 1/50 s is the first shown in it, which at 60 Hz leaves
// out one frame in six, and the clip lasts as long as the run did.
#pragma once

#include <cstdint>

namespace video {

// GIF's frames a second.
inline constexpr int kGifRate = 50;

// The 1/50 s step in which a frame shown at `index` refreshes from the clip's start
// falls, at refresh_hz: the GIF's timestamp for the frame it keeps there.
int64_t GifStep(uint64_t index, double refresh_hz);
// Whether the GIF keeps the frame at `index`, given the step of the last frame it
// kept (-1 before the first): the first frame shown in each step is kept.
bool GifKeeps(uint64_t index, double refresh_hz, int64_t last_kept_step);

// The length of `refreshes` refreshes at refresh_hz in seconds, num/den: exact, in
// lowest terms, where both fit in 16 bits (any whole rate or one in thousandths, as
// 59.94, for a frame of up to a second); else the nearest in thousandths, hundredths,
// tenths or whole seconds that fits, at most 65535 s.
struct FrameDelay {
  uint16_t num;
  uint16_t den;
};
FrameDelay ApngDelay(uint64_t refreshes, double refresh_hz);

}  // namespace video
