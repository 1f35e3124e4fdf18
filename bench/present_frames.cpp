/*
 * Renders demo frames ahead of timing and hands each over as tightly packed 8-bit rows, with one
 * 32-bit colour table for them all. SetUpDemo must succeed before stepping or reading, and the
 * palette is read before TearDownDemo. ExpandFrame then applies such a table to a frame in a
 * caller's buffer.
 */
#include "bench/present_frames.h"

#include <cstring>

#include "bench/demo_frame.h"
#include "video/pixels/palette_lookup.h"

namespace bench {

bool DemoFrames(int count, int spacing, std::vector<std::vector<uint8_t>>* frames, uint32_t lookup[256],
                std::string* error) {
  if (!SetUpDemo(error)) return false;
  for (int i = 0; i < count; ++i) {
    // Stepping comes first: with spacing 6 the first frame kept is the 6th, then the 12th.
    for (int skipped = 0; skipped < spacing; ++skipped) DemoFrame();
    const ddraw::PixelView front = DemoPixels(SurfaceId::Front);
    std::vector<uint8_t> frame(static_cast<size_t>(front.width) * front.height);
    for (int y = 0; y < front.height; ++y) {
      // Row by row, as the pitch may exceed the width.
      std::memcpy(&frame[static_cast<size_t>(y) * front.width], front.pixels + static_cast<ptrdiff_t>(y) * front.pitch,
                  static_cast<size_t>(front.width));
    }
    frames->push_back(std::move(frame));
  }
  video::BuildLookup(DemoPalette(), lookup);
  TearDownDemo();
  return true;
}

void ExpandFrame(const uint8_t* frame, const uint32_t lookup[256], uint8_t* pixels, int pitch) {
  video::ExpandIndices(frame, 640, 640, 480, lookup, pixels, pitch);
}

}  // namespace bench
