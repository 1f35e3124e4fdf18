// quib-clip-check CLIP FRAMES FIRST [SCALE MIN_DB]: a clip recorded in a window held
// to the frames the same run captured into the folder FRAMES (QUIB_CAPTURE), the
// clip's first frame being flip number FIRST. Each decoded frame is compared with the
// captured frame shown at its time (FIRST + its start times the refresh, 60 Hz):
// without SCALE it must be equal (APNG, GIF); with it the mean PSNR of the frames
// against the captured ones scaled up SCALE times must reach MIN_DB (WebM, MP4).
// Prints "frames N length S"; exit 0 when the clip holds, 1 when it does not, 2 for
// bad arguments or unreadable files. Used by tests/scripts/record_xvfb_test.sh.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/clip_decoder.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: quib-clip-check CLIP FRAMES FIRST [SCALE MIN_DB]\n");
    return 2;
  }
  const std::string folder = argv[2];
  const long first = std::strtol(argv[3], nullptr, 10);
  const int scale = argc == 6 ? std::atoi(argv[4]) : 0;
  const double min_db = argc == 6 ? std::atof(argv[5]) : 0;
  quibtest::DecodedClip clip;
  std::string error;
  if (!quibtest::DecodeClip(argv[1], &clip, &error)) {
    std::fprintf(stderr, "quib-clip-check: %s\n", error.c_str());
    return 2;
  }
  std::printf("frames %zu length %.3f\n", clip.frames.size(), clip.length);
  double psnr_sum = 0;
  int bad = 0;
  for (size_t i = 0; i < clip.frames.size(); ++i) {
    const long frame = first + std::lround(clip.starts[i] * 60);
    char name[32];
    std::snprintf(name, sizeof name, "/%06ld.png", frame);
    quibtest::CapturedFrame captured;
    if (!quibtest::ReadCapturedFrame(folder + name, &captured, &error)) {
      std::fprintf(stderr, "quib-clip-check: clip frame %zu: %s\n", i, error.c_str());
      return 2;
    }
    if (scale == 0) {
      if (clip.frames[i] != captured.rgba) {
        if (++bad <= 5) std::printf("clip frame %zu is not captured frame %ld\n", i, frame);
      }
    } else {
      psnr_sum += quibtest::Psnr(clip.frames[i], clip.width, clip.height, captured.image.pixels.data(),
                                 captured.palette_rgb, scale);
    }
  }
  if (clip.frames.empty()) return 1;
  if (scale != 0) {
    const double mean = psnr_sum / static_cast<double>(clip.frames.size());
    std::printf("mean PSNR %.1f dB\n", mean);
    return mean >= min_db ? 0 : 1;
  }
  return bad == 0 ? 0 : 1;
}
