// The demo's frames for quib-present-probe, in plain types: the probe includes
// OpenGL's headers, which can't meet the layer's Windows ones in one file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// count 640x480 frames of the demo, rendered here, keeping every spacing-th; the
// display palette as 256 0xAARRGGBB colours. False with the reason.
bool DemoFrames(int count, int spacing, std::vector<std::vector<uint8_t>>* frames, uint32_t lookup[256],
                std::string* error);
// The window output's palette lookup of one 640x480 frame into 32-bit rows.
void ExpandFrame(const uint8_t* frame, const uint32_t lookup[256], uint8_t* pixels, int pitch);

}  // namespace bench
