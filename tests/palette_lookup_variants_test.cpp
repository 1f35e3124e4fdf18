// The palette lookup's fast loops, each variant the processor supports in turn, held
// to the palette itself: every pixel must be its index's entry as 0xFFRRGGBB. Frames
// of long runs of one index (the grid's rectangles), of two indices side by side (their
// edges, and the finest grid), of noise, and of all mixed, in rows of every width
// around the loops' step sizes, into rows with padding whose bytes must stay as they
// were.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "cpu/variant.h"
#include "video/pixels/palette_lookup.h"

namespace {

using cpu::Variant;

class LookupVariants : public testing::TestWithParam<Variant> {
 protected:
  void SetUp() override {
    if (!cpu::UseVariant(GetParam())) GTEST_SKIP() << "this processor has no " << cpu::VariantName(GetParam());
    for (int i = 0; i < 256; ++i) {
      palette[i] = PALETTEENTRY{static_cast<BYTE>(Uniform(0, 255)), static_cast<BYTE>(Uniform(0, 255)),
                                static_cast<BYTE>(Uniform(0, 255)), 0};
    }
    video::BuildLookup(palette, lookup);
  }
  void TearDown() override { cpu::UseVariant(chosen_at_start); }

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  // Runs of one index, 1 to longest_run pixels long (1: noise), the indices drawn from
  // a set of `kinds` of them.
  std::vector<uint8_t> Indices(int pitch, int height, int longest_run, int kinds) {
    std::vector<uint8_t> set(static_cast<size_t>(kinds));
    for (uint8_t& index : set) index = static_cast<uint8_t>(Uniform(0, 255));
    std::vector<uint8_t> indices(static_cast<size_t>(pitch) * height);
    size_t i = 0;
    while (i < indices.size()) {
      const uint8_t index = set[static_cast<size_t>(Uniform(0, kinds - 1))];
      for (int n = Uniform(1, longest_run); n > 0 && i < indices.size(); --n) indices[i++] = index;
    }
    return indices;
  }

  uint32_t Expected(uint8_t index) const {
    const PALETTEENTRY& e = palette[index];
    return 0xFF000000u | uint32_t{e.peRed} << 16 | uint32_t{e.peGreen} << 8 | e.peBlue;
  }

  PALETTEENTRY palette[256];
  uint32_t lookup[256];
  const Variant chosen_at_start = cpu::ActiveVariant();
  std::mt19937 random{19950801};
};

TEST_P(LookupVariants, EveryPixelIsItsIndexsColourAndNothingElseIsWritten) {
  constexpr uint8_t kGuard = 0xA5;
  for (int trial = 0; trial < 1000; ++trial) {
    const int width = Uniform(1, 200);
    const int height = Uniform(1, 6);
    const int indices_pitch = width + Uniform(0, 40);
    const int pixels_pitch = 4 * (width + Uniform(0, 9));
    const int longest_run = std::vector<int>{1, 3, 40, 700}[trial % 4];
    const int kinds = std::vector<int>{2, 256, 3, 2, 1}[trial % 5];
    const std::vector<uint8_t> indices = Indices(indices_pitch, height, longest_run, kinds);
    // Four bytes past a 32-byte boundary, as a row of a larger picture may start.
    std::vector<uint8_t> buffer(static_cast<size_t>(pixels_pitch) * height + 64, kGuard);
    uint8_t* pixels = buffer.data() + (32 - reinterpret_cast<uintptr_t>(buffer.data()) % 32) % 32 + 4;
    const size_t before = static_cast<size_t>(pixels - buffer.data());

    video::ExpandIndices(indices.data(), indices_pitch, width, height, lookup, pixels, pixels_pitch);

    for (size_t i = 0; i < before; ++i) ASSERT_EQ(buffer[i], kGuard) << "byte " << i << " before the picture";
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < pixels_pitch / 4; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, pixels + static_cast<ptrdiff_t>(y) * pixels_pitch + 4 * x, 4);
        if (x < width) {
          ASSERT_EQ(pixel, Expected(indices[static_cast<size_t>(y) * indices_pitch + x]))
              << "trial " << trial << ": (" << x << ", " << y << ") of " << width << "x" << height;
        } else {
          ASSERT_EQ(pixel, 0xA5A5A5A5u) << "trial " << trial << ": padding (" << x << ", " << y << ")";
        }
      }
    }
    for (size_t i = before + static_cast<size_t>(pixels_pitch) * height; i < buffer.size(); ++i) {
      ASSERT_EQ(buffer[i], kGuard) << "trial " << trial << ": byte " << i << " after the picture";
    }
  }
}

// A whole 640x480 frame as the window output gets it: bands of the grid's black and
// white, and a block of noise where the logo would be.
TEST_P(LookupVariants, AWholeFrameMatchesThePalette) {
  std::vector<uint8_t> frame(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool white = (639 - x) % 42 < 20 && y % 22 < 20;
      frame[y * 640 + x] = white ? 255 : 0;
      if (x >= 360 && x < 616 && y >= 200 && y < 348) frame[y * 640 + x] = static_cast<uint8_t>(Uniform(1, 40));
    }
  }
  std::vector<uint32_t> picture(640 * 480);
  video::ExpandIndices(frame.data(), 640, 640, 480, lookup, reinterpret_cast<uint8_t*>(picture.data()), 640 * 4);
  for (size_t i = 0; i < frame.size(); ++i) {
    ASSERT_EQ(picture[i], Expected(frame[i])) << "(" << i % 640 << ", " << i / 640 << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(EachVariant, LookupVariants, testing::ValuesIn(cpu::kVariants),
                         [](const testing::TestParamInfo<Variant>& case_info) {
                           return std::string(cpu::VariantName(case_info.param));
                         });

}  // namespace
