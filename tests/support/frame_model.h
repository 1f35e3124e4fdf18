// A whole frame as the demo must compose it, from the models of its stages: the grid
// of the frame's N, the logo at the frame's path entry keyed over it, and the two
// strips keyed over both, bottom then top. The artwork comes from res/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bitmap_file.h"

namespace frame_model {

struct Artwork {
  testing_support::IndexedBitmap glyphs;  // bitmap 122, res/glyphs.bmp
  testing_support::IndexedBitmap logo;    // bitmap 123, res/logo.bmp
};

// False when either file can't be read as a bitmap of its size.
bool LoadArtwork(Artwork* artwork);

// Which stage a pixel of the frame comes from.
enum class Layer : uint8_t { Grid, Logo, BottomStrip, TopStrip };

struct Picture {
  std::vector<uint8_t> pixels;  // 640 x 480, top row first
  std::vector<Layer> layers;
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * 640 + x]; }
  Layer layer(int x, int y) const { return layers[static_cast<size_t>(y) * 640 + x]; }
};

// Frame 1, 2, ... of the run.
Picture Frame(const Artwork& artwork, uint64_t frame);

// The pixels of a 640x480 frame that differ from the model, counted by the layer the
// model has there; the first few described in *report.
struct Differences {
  int total = 0;
  int by_layer[4] = {};
};
Differences Compare(const Picture& want, const uint8_t* got, std::string* report);

// Runs the executable headless up to the last of the frames (counted from 1, in
// rising order), capturing those, and checks each against the model; gives the models
// and the captured pictures for the caller's own checks.
struct Captured {
  uint64_t frame;
  Picture want;
  std::vector<uint8_t> got;  // 640 x 480, top row first
};
std::vector<Captured> CaptureAndCompare(const Artwork& artwork, const std::vector<uint64_t>& frames);

}  // namespace frame_model
