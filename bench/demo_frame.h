// quib's own frame, on the real layer and the real surfaces: the demo set up in this
// process as the executable sets it up (headless), with an output that does what the
// window output does with a flip before the texture: the palette lookup into a 32-bit
// picture.
#pragma once

#include <cstdint>
#include <string>

#include "bench/frame_ops.h"
#include "ddraw/access.h"

namespace bench {

// InitDisplay, once. False with the demo's message when set-up fails.
bool SetUpDemo(std::string* error);
void TearDownDemo();

// RenderFrame and the flip, as the main loop does them. With stage_ns given, the same
// frame stage by stage, each stage's nanoseconds added there.
void DemoFrame(int64_t* stage_ns = nullptr);
// One frame through surfaces that write down every fill and copy; the frame is real.
// False, with the reason, when it made a call the peers can't repeat (or one failed).
bool RecordDemoFrame(FrameOps* ops, std::string* error);

ddraw::PixelView DemoPixels(SurfaceId surface);
// The surface's source colour key; -1 when it has none or keys a range.
int DemoColourKey(SurfaceId surface);
const PALETTEENTRY* DemoPalette();
// The 32-bit picture of the last flip, 640x480, 0xAARRGGBB.
const uint32_t* DemoPicture();

}  // namespace bench
