// quib-frame-check FRAME FILE: whether a captured frame (an 8-bit PNG written by
// QUIB_CAPTURE) is the model's frame of that number. Exit 0 when every pixel matches,
// 1 with the first differences otherwise, 2 for bad arguments or an unreadable file.
// Used by tools/soak.sh on the last frame of a long run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/frame_model.h"
#include "support/indexed_png.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quib-frame-check FRAME FILE\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long long frame = std::strtoull(argv[1], &end, 10);
  if (*end != '\0' || frame == 0) {
    std::fprintf(stderr, "quib-frame-check: %s is no frame number\n", argv[1]);
    return 2;
  }
  quibtest::IndexedImage image;
  std::string error;
  if (!quibtest::ReadIndexedPng(argv[2], &image, &error) || image.width != 640 || image.height != 480) {
    std::fprintf(stderr, "quib-frame-check: %s\n", error.empty() ? "not a 640x480 frame" : error.c_str());
    return 2;
  }
  frame_model::Artwork artwork;
  if (!frame_model::LoadArtwork(&artwork)) {
    std::fprintf(stderr, "quib-frame-check: can't read the artwork in res/\n");
    return 2;
  }
  std::string report;
  const frame_model::Differences differences =
      frame_model::Compare(frame_model::Frame(artwork, frame), image.pixels.data(), &report);
  if (differences.total != 0) {
    std::printf("frame %llu: %d pixels differ from the model (grid %d, logo %d, bottom strip %d, top strip %d)\n%s",
                frame, differences.total, differences.by_layer[0], differences.by_layer[1], differences.by_layer[2],
                differences.by_layer[3], report.c_str());
    return 1;
  }
  std::printf("frame %llu: every pixel as the model has it\n", frame);
  return 0;
}
