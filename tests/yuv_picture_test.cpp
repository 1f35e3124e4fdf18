// The picture the video encoders take: each source pixel a block of scale x scale,
// through BT.709's limited range; at an even scale each colour sample is the colour
// of exactly one source pixel.
#include "video/record/yuv_picture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Planes {
  int width, height, chroma_width, chroma_height;
  std::vector<uint8_t> y, u, v;
  explicit Planes(int w, int h)
      : width(w),
        height(h),
        chroma_width((w + 1) / 2),
        chroma_height((h + 1) / 2),
        y(static_cast<size_t>(w) * h),
        u(static_cast<size_t>(chroma_width) * chroma_height),
        v(static_cast<size_t>(chroma_width) * chroma_height) {}
  video::YuvPlanes Out() { return {y.data(), width, u.data(), chroma_width, v.data(), chroma_width}; }
};

// The studio-range values BT.709 gives the primaries, black and white.
TEST(Bt709, TheReferenceColours) {
  struct Case {
    PALETTEENTRY colour;
    int y, u, v;
  };
  const Case cases[] = {{{0, 0, 0, 0}, 16, 128, 128},
                        {{255, 255, 255, 0}, 235, 128, 128},
                        {{255, 0, 0, 0}, 63, 102, 240},
                        {{0, 255, 0, 0}, 173, 42, 26},
                        {{0, 0, 255, 0}, 32, 240, 118}};
  for (const Case& c : cases) {
    const video::Yuv got = video::Bt709(c.colour);
    EXPECT_EQ(got.y, c.y) << int(c.colour.peRed) << "," << int(c.colour.peGreen) << "," << int(c.colour.peBlue);
    EXPECT_EQ(got.u, c.u);
    EXPECT_EQ(got.v, c.v);
  }
}

class IndexedToYuv : public testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 random(7);
    for (PALETTEENTRY& entry : palette_) {
      entry = {static_cast<BYTE>(random()), static_cast<BYTE>(random()), static_cast<BYTE>(random()), 0};
    }
    for (uint8_t& pixel : pixels_) pixel = static_cast<uint8_t>(random());
  }
  uint8_t at(int x, int y) const { return pixels_[static_cast<size_t>(y) * kPitch + x]; }
  video::Yuv colour(int x, int y) const { return video::Bt709(palette_[at(x, y)]); }

  static constexpr int kWidth = 7, kHeight = 5, kPitch = 9;  // a pitch wider than the row
  PALETTEENTRY palette_[256];
  uint8_t pixels_[kPitch * kHeight];
};

TEST_F(IndexedToYuv, AtAnEvenScaleEverySampleIsOneSourcePixel) {
  for (const int scale : {2, 4}) {
    Planes out(kWidth * scale, kHeight * scale);
    video::IndexedToYuv420(pixels_, kPitch, kWidth, kHeight, palette_, scale, out.Out());
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) {
        ASSERT_EQ(out.y[static_cast<size_t>(y) * out.width + x], colour(x / scale, y / scale).y) << x << "," << y;
      }
    }
    for (int y = 0; y < out.chroma_height; ++y) {
      for (int x = 0; x < out.chroma_width; ++x) {
        const video::Yuv want = colour(2 * x / scale, 2 * y / scale);
        ASSERT_EQ(out.u[static_cast<size_t>(y) * out.chroma_width + x], want.u) << scale << ": " << x << "," << y;
        ASSERT_EQ(out.v[static_cast<size_t>(y) * out.chroma_width + x], want.v) << scale << ": " << x << "," << y;
      }
    }
  }
}

// At 1x (and any odd scale) a sample covers up to four source pixels: their mean,
// the last row and column repeated where the picture's size is odd.
TEST_F(IndexedToYuv, AtAnOddScaleASampleIsTheMeanOfWhatItCovers) {
  for (const int scale : {1, 3}) {
    Planes out(kWidth * scale, kHeight * scale);
    video::IndexedToYuv420(pixels_, kPitch, kWidth, kHeight, palette_, scale, out.Out());
    for (int y = 0; y < out.chroma_height; ++y) {
      for (int x = 0; x < out.chroma_width; ++x) {
        const int x0 = 2 * x, x1 = std::min(2 * x + 1, out.width - 1);
        const int y0 = 2 * y, y1 = std::min(2 * y + 1, out.height - 1);
        const video::Yuv a = colour(x0 / scale, y0 / scale), b = colour(x1 / scale, y0 / scale);
        const video::Yuv c = colour(x0 / scale, y1 / scale), d = colour(x1 / scale, y1 / scale);
        ASSERT_EQ(out.u[static_cast<size_t>(y) * out.chroma_width + x], (a.u + b.u + c.u + d.u + 2) / 4)
            << scale << ": " << x << "," << y;
        ASSERT_EQ(out.v[static_cast<size_t>(y) * out.chroma_width + x], (a.v + b.v + c.v + d.v + 2) / 4)
            << scale << ": " << x << "," << y;
      }
    }
  }
}

}  // namespace
