// Whether SDL's renderer is a real GPU or the processor pretending to be one: SDL's
// own software renderer, or OpenGL on one of Mesa's software rasterisers (llvmpipe,
// softpipe, swrast), as on a machine without a GPU or under Xvfb.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <string_view>

namespace video {

// True for the GL_RENDERER strings of software rasterisers.
bool SoftwareRasteriserName(std::string_view gl_renderer);

// The renderer in words ("opengl on llvmpipe (LLVM 15.0.6, 256 bits)"), asking the
// renderer's current GL context for its GL_RENDERER; *software as above.
std::string DescribeRenderer(const SDL_RendererInfo& info, bool* software);

// Whether the machine has a GPU device a renderer could use (/dev/dri, /dev/nvidia0).
// Without one any OpenGL is a software rasteriser, found out without loading it.
bool GpuDevicePresent();

}  // namespace video
