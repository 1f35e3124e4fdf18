// Whether SDL's renderer is a real GPU or a software rasteriser.
#include "video/sdl/renderer_probe.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace video {

// Judges by names and device nodes: DescribeRenderer reads the GL string and passes it to
// SoftwareRasteriserName, while GpuDevicePresent only looks at /dev and needs neither SDL nor a GL
// context.
bool SoftwareRasteriserName(std::string_view gl_renderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (gl_renderer.find(name) != std::string_view::npos) return true;
  }
  return false;
}

// Writes through software unconditionally, so it must not be null; a GL string can only turn the
// flag on, never clear it.
std::string DescribeRenderer(const SDL_RendererInfo& info, bool* software) {
  std::string words = info.name ? info.name : "an unnamed renderer";
  *software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(words.c_str(), "software") == 0;
  // The six-letter prefix also takes in "opengles2"; with no current context there is no string to
  // ask for, and SDL's own name and flags decide.
  if (std::strncmp(words.c_str(), "opengl", 6) == 0 && SDL_GL_GetCurrentContext()) {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* renderer = get_string ? get_string(kGlRenderer) : nullptr;
    if (renderer) {
      const std::string gl(reinterpret_cast<const char*>(renderer));
      words += " on " + gl;
      *software = *software || SoftwareRasteriserName(gl);
    }
  }
  return words;
}

bool GpuDevicePresent() {
  if (access("/dev/nvidia0", F_OK) == 0) return true;
  // The kernel's DRM devices: /dev/dri/card0 and up, /dev/dri/renderD128 and up.
  for (int n = 0; n < 8; ++n) {
    // n = 7 tries card7 and renderD135; F_OK asks whether a node exists, not whether this user may
    // open it.
    const std::string card = "/dev/dri/card" + std::to_string(n), render = "/dev/dri/renderD" + std::to_string(128 + n);
    if (access(card.c_str(), F_OK) == 0 || access(render.c_str(), F_OK) == 0) return true;
  }
  return false;
}

}  // namespace video
