// The fused lookup and scale of a flip, held to the area model (support/area_model.h):
// whole multiples give exact blocks, other sizes are within one step of rounding of
// the exact area average in each channel; nothing outside the picture's place is
// written; every processor variant draws the plain loops' bytes.
#include "video/pixels/picture_scaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "cpu/variant.h"
#include "support/area_model.h"
#include "support/param_name.h"

namespace {

constexpr uint32_t kGuard = 0xA5A5A5A5u;

struct Source {
  int w, h;
  std::vector<uint8_t> indices;  // rows w + 3 long, as a surface's pitch may be
  uint32_t lookup[256];
  std::vector<uint32_t> rgb;  // the looked-up pixels, w x h, for the model
  int pitch() const { return w + 3; }
  video::IndexPicture picture() const { return {indices.data(), pitch(), w, h}; }
};

// Rectangles of a few indices over noise, as the demo's frames are: long runs with
// edges between two colours, and single pixels.
Source MakeSource(int w, int h, uint32_t seed) {
  std::mt19937 random(seed);
  Source s{w, h, std::vector<uint8_t>(static_cast<size_t>(w + 3) * h), {}, {}};
  for (uint32_t& entry : s.lookup) entry = 0xFF000000u | (random() & 0xFFFFFFu);
  for (uint8_t& index : s.indices) index = static_cast<uint8_t>(random());
  for (int n = 0; n < 6; ++n) {
    const int x0 = static_cast<int>(random() % static_cast<uint32_t>(w)),
              y0 = static_cast<int>(random() % static_cast<uint32_t>(h));
    const int x1 = x0 + static_cast<int>(random() % static_cast<uint32_t>(w - x0)) + 1;
    const int y1 = y0 + static_cast<int>(random() % static_cast<uint32_t>(h - y0)) + 1;
    const auto index = static_cast<uint8_t>(random());
    for (int y = y0; y < y1; ++y)
      std::memset(&s.indices[static_cast<size_t>(y) * s.pitch() + x0], index, static_cast<size_t>(x1 - x0));
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      s.rgb.push_back(s.lookup[s.indices[static_cast<size_t>(y) * s.pitch() + x]] & 0xFFFFFFu);
  }
  return s;
}

// A target with a margin of guard pixels all round the place.
struct Target {
  int w, h;
  std::vector<uint32_t> pixels;
  explicit Target(int width, int height) : w(width), h(height), pixels(static_cast<size_t>(width) * height, kGuard) {}
  video::PixelTarget view() { return {reinterpret_cast<uint8_t*>(pixels.data()), 4 * w, w, h}; }
  std::vector<uint32_t> Crop(const video::PixelRect& r) const {
    std::vector<uint32_t> out;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) out.push_back(pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFFu);
    }
    return out;
  }
};

struct SizeCase {
  const char* name;
  int source_w, source_h, picture_w, picture_h;
  bool whole;  // a whole multiple (or the source's size): exact blocks
};

const SizeCase kSizes[] = {
    {"same_size", 640, 480, 640, 480, true},        {"twice", 640, 480, 1280, 960, true},
    {"three_times", 640, 480, 1920, 1440, true},    {"fit_full_hd", 640, 480, 1440, 1080, false},
    {"fit_2133x1600", 640, 480, 2133, 1600, false}, {"fit_wide_window", 640, 480, 666, 500, false},
    {"one_more_pixel", 640, 480, 641, 481, false},  {"smaller", 640, 480, 266, 200, false},
    {"small_odd_fit", 7, 5, 23, 17, false},         {"small_twice_across_three_down", 7, 5, 14, 15, true},
    {"one_pixel_source", 1, 1, 5, 3, true},
};

class ScalerSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(ScalerSizes, PictureIsTheAreaModelAndNothingAroundItIsWritten) {
  const SizeCase& c = GetParam();
  const Source source = MakeSource(c.source_w, c.source_h, 1995);
  Target target(c.picture_w + 5, c.picture_h + 4);
  const video::PixelRect place{3, 1, c.picture_w, c.picture_h};
  video::PictureScaler scaler;
  scaler.Draw(source.picture(), source.lookup, place, target.view());

  for (int y = 0; y < target.h; ++y) {
    for (int x = 0; x < target.w; ++x) {
      const bool inside = x >= place.x && x < place.x + place.w && y >= place.y && y < place.y + place.h;
      if (!inside) {
        ASSERT_EQ(target.pixels[static_cast<size_t>(y) * target.w + x], kGuard) << x << "," << y;
      }
    }
  }
  // The exact average is a whole number inside blocks; at the blended edges the
  // weights are 1/256 steps and rounded twice.
  const area_model::Comparison within = area_model::Compare(source.rgb, c.source_w, c.source_h, target.Crop(place),
                                                            c.picture_w, c.picture_h, c.whole ? 0.0 : 2.0);
  EXPECT_EQ(within.beyond, 0) << "first at " << within.first_x << "," << within.first_y << ", worst " << within.worst;
  if (c.whole) {
    EXPECT_EQ(within.worst, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScalerSizes, testing::ValuesIn(kSizes), [](const testing::TestParamInfo<SizeCase>& p) {
  return quibtest::ParamName(p.index, p.param.name);
});

TEST(Scaler, APlaceOutsideTheTargetDrawsNothing) {
  const Source source = MakeSource(8, 6, 7);
  const video::PixelRect places[] = {{-1, 0, 16, 12}, {0, -1, 16, 12}, {5, 0, 16, 12}, {0, 1, 16, 12}, {0, 0, 0, 12}};
  for (const video::PixelRect& place : places) {
    Target target(20, 12);
    video::PictureScaler scaler;
    scaler.Draw(source.picture(), source.lookup, place, target.view());
    for (uint32_t pixel : target.pixels) ASSERT_EQ(pixel, kGuard);
  }
}

// The scaler keeps rows between frames: a second frame of other indices, and a frame
// at another size after it, are each their own picture.
TEST(Scaler, EachFrameIsItsOwnPicture) {
  video::PictureScaler scaler;
  const SizeCase steps[] = {{"", 9, 7, 20, 15, false}, {"", 9, 7, 20, 15, false}, {"", 9, 7, 13, 10, false}};
  uint32_t seed = 1;
  for (const SizeCase& c : steps) {
    const Source source = MakeSource(c.source_w, c.source_h, seed++);
    Target target(c.picture_w, c.picture_h);
    scaler.Draw(source.picture(), source.lookup, {0, 0, c.picture_w, c.picture_h}, target.view());
    const area_model::Comparison within =
        area_model::Compare(source.rgb, c.source_w, c.source_h, target.Crop({0, 0, c.picture_w, c.picture_h}),
                            c.picture_w, c.picture_h, 2.0);
    EXPECT_EQ(within.beyond, 0) << "frame " << seed - 1;
  }
}

class ScalerVariants : public testing::TestWithParam<cpu::Variant> {
 protected:
  void TearDown() override { cpu::UseVariant(chosen_at_start_); }
  const cpu::Variant chosen_at_start_ = cpu::ActiveVariant();
};

TEST_P(ScalerVariants, DrawTheBytesOfThePlainLoops) {
  if (!cpu::UseVariant(GetParam())) GTEST_SKIP() << "this processor has no " << cpu::VariantName(GetParam());
  for (const SizeCase& c : kSizes) {
    const Source source = MakeSource(c.source_w, c.source_h, 5);
    Target plain(c.picture_w, c.picture_h), variant(c.picture_w, c.picture_h);
    const video::PixelRect place{0, 0, c.picture_w, c.picture_h};
    cpu::UseVariant(cpu::Variant::Plain);
    video::PictureScaler().Draw(source.picture(), source.lookup, place, plain.view());
    cpu::UseVariant(GetParam());
    video::PictureScaler().Draw(source.picture(), source.lookup, place, variant.view());
    EXPECT_EQ(plain.pixels, variant.pixels) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, ScalerVariants, testing::ValuesIn(cpu::kVariants),
                         [](const testing::TestParamInfo<cpu::Variant>& p) {
                           return std::string(cpu::VariantName(p.param));
                         });

// The byte-wise blend against the arithmetic it stands for, over a table of colours
// and weights.
TEST(BlendPixels, EachByteIsItsOwnWeightedAverage) {
  const uint32_t colours[] = {0x00000000u, 0xFFFFFFFFu, 0xFF102030u, 0x80FF7F01u, 0x12345678u};
  for (uint32_t a : colours) {
    for (uint32_t b : colours) {
      for (uint32_t w : {0u, 1u, 77u, 128u, 255u, 256u}) {
        const uint32_t blended = video::BlendPixels(a, b, w);
        for (int byte = 0; byte < 4; ++byte) {
          const uint32_t x = (a >> (8 * byte)) & 0xFF, y = (b >> (8 * byte)) & 0xFF;
          EXPECT_EQ((blended >> (8 * byte)) & 0xFF, (x * w + y * (256 - w) + 128) >> 8)
              << std::hex << a << " " << b << " " << w;
        }
      }
    }
  }
}

}  // namespace
