// Which GL renderers are the processor pretending to be a GPU: Mesa's software
// rasterisers by the names they give GL_RENDERER, against real GPUs' names.
#include "video/sdl/renderer_probe.h"

#include <gtest/gtest.h>

namespace {

TEST(SoftwareRasteriserName, TellsMesasSoftwareRasterisersFromGpus) {
  const struct {
    const char* gl_renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 swrast", true},
      {"Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl (Mesa Intel(R) Xe Graphics)", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(video::SoftwareRasteriserName(c.gl_renderer), c.software) << c.gl_renderer;
}

}  // namespace
