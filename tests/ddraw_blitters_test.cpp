// The fast pixel loops against the plain ones, on random blocks: sizes, pitches,
// positions, keys, and copies within one buffer that overlap in every direction. Both
// run on copies of the same buffers, which must then be equal byte for byte, padding
// and everything outside the block included. Every keyed-row variant the processor
// supports is put in place in turn and held to the same plain loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "cpu/variant.h"
#include "ddraw/blitters.h"

namespace {

using cpu::Variant;

struct Buffer {
  int width, height, pitch;
  std::vector<uint8_t> bytes;
  uint8_t* At(int x, int y) { return bytes.data() + static_cast<ptrdiff_t>(y) * pitch + x; }
};

class RandomBlocks : public testing::TestWithParam<Variant> {
 protected:
  void SetUp() override {
    if (!cpu::UseVariant(GetParam())) GTEST_SKIP() << "this processor has no " << cpu::VariantName(GetParam());
  }
  void TearDown() override { cpu::UseVariant(chosen_at_start); }

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  // Rows up to 90 wide: shorter than one vector step, between one and two, and several
  // steps with a tail, for 16- and 32-byte steps alike.
  Buffer RandomBuffer() {
    Buffer b;
    b.width = Uniform(1, 90);
    b.height = Uniform(1, 40);
    b.pitch = b.width + Uniform(0, 9);
    b.bytes.resize(static_cast<size_t>(b.pitch) * b.height);
    for (uint8_t& byte : b.bytes) byte = static_cast<uint8_t>(Uniform(0, 255));
    return b;
  }

  // A block that fits the buffer: its size, then its top-left corner.
  void RandomBlock(const Buffer& b, int* w, int* h, int* x, int* y) {
    *w = Uniform(0, b.width);
    *h = Uniform(0, b.height);
    *x = Uniform(0, b.width - *w);
    *y = Uniform(0, b.height - *h);
  }

  // A key range: often a single index, sometimes a span, an inverted or out-of-range one.
  void RandomKey(uint32_t* low, uint32_t* high) {
    *low = static_cast<uint32_t>(Uniform(0, 255));
    switch (Uniform(0, 5)) {
      case 0: *high = *low; break;
      case 1: *high = static_cast<uint32_t>(Uniform(0, 255)); break;  // may be inverted
      case 2: *high = *low + static_cast<uint32_t>(Uniform(0, 400)); break;
      case 3:
        *low = 0;
        *high = 255;
        break;
      case 4:
        *low = static_cast<uint32_t>(Uniform(256, 1000));
        *high = *low + 5;
        break;
      default: *high = *low + static_cast<uint32_t>(Uniform(0, 40)); break;
    }
  }

  // Many source pixels at the key and at its ends, so that every lane of a vector step
  // meets keyed and unkeyed pixels side by side.
  void SprinkleKey(Buffer* b, uint32_t low, uint32_t high) {
    if (low > 255) return;
    const int top = static_cast<int>(std::min<uint32_t>(high, 255));
    for (uint8_t& byte : b->bytes) {
      switch (Uniform(0, 4)) {
        case 0: byte = static_cast<uint8_t>(low); break;
        case 1: byte = static_cast<uint8_t>(std::max(top, static_cast<int>(low))); break;
        case 2:
          byte = static_cast<uint8_t>(Uniform(static_cast<int>(low), std::max(top, static_cast<int>(low))));
          break;
        default: break;
      }
    }
  }

  const Variant chosen_at_start = cpu::ActiveVariant();
  std::mt19937 random{20240611};
};

TEST_P(RandomBlocks, FillMatchesThePlainLoop) {
  for (int trial = 0; trial < 2000; ++trial) {
    Buffer fast = RandomBuffer();
    Buffer plain = fast;
    int w, h, x, y;
    RandomBlock(fast, &w, &h, &x, &y);
    const auto colour = static_cast<uint8_t>(Uniform(0, 255));
    // A block of whole rows with no padding exercises the single-memset path.
    ddraw::FillRows(fast.At(x, y), fast.pitch, w, h, colour);
    ddraw::reference::FillRows(plain.At(x, y), plain.pitch, w, h, colour);
    ASSERT_EQ(fast.bytes, plain.bytes) << "trial " << trial << ": " << w << "x" << h << " at " << x << "," << y;
  }
}

// One buffer, the target block placed near the source so that most copies overlap.
TEST_P(RandomBlocks, CopiesWithinOneBufferMatchThePlainLoop) {
  for (int trial = 0; trial < 4000; ++trial) {
    Buffer fast = RandomBuffer();
    int w, h, sx, sy;
    RandomBlock(fast, &w, &h, &sx, &sy);
    const int tx = std::clamp(sx + Uniform(-4, 4), 0, fast.width - w);
    const int ty = std::clamp(sy + Uniform(-3, 3), 0, fast.height - h);
    const bool keyed = Uniform(0, 1) == 1;
    uint32_t low = 0, high = 0;
    RandomKey(&low, &high);
    if (keyed) SprinkleKey(&fast, low, high);
    Buffer plain = fast;
    std::vector<uint8_t> scratch(static_cast<size_t>(fast.width));
    if (keyed) {
      ddraw::CopyRowsKeyed(fast.At(tx, ty), fast.pitch, fast.At(sx, sy), fast.pitch, w, h, low, high, scratch.data());
      ddraw::reference::CopyRowsKeyed(plain.At(tx, ty), plain.pitch, plain.At(sx, sy), plain.pitch, w, h, low, high);
    } else {
      ddraw::CopyRows(fast.At(tx, ty), fast.pitch, fast.At(sx, sy), fast.pitch, w, h);
      ddraw::reference::CopyRows(plain.At(tx, ty), plain.pitch, plain.At(sx, sy), plain.pitch, w, h);
    }
    ASSERT_EQ(fast.bytes, plain.bytes) << "trial " << trial << (keyed ? " keyed " : " ") << w << "x" << h << " from "
                                       << sx << "," << sy << " to " << tx << "," << ty << " key " << low << "-" << high
                                       << " pitch " << fast.pitch;
  }
}

TEST_P(RandomBlocks, CopiesBetweenBuffersMatchThePlainLoop) {
  for (int trial = 0; trial < 2000; ++trial) {
    Buffer source = RandomBuffer();
    Buffer fast = RandomBuffer();
    Buffer plain = fast;
    const int w = Uniform(0, std::min(source.width, fast.width)), h = Uniform(0, std::min(source.height, fast.height));
    const int sx = Uniform(0, source.width - w), sy = Uniform(0, source.height - h);
    const int tx = Uniform(0, fast.width - w), ty = Uniform(0, fast.height - h);
    uint32_t low = 0, high = 0;
    RandomKey(&low, &high);
    SprinkleKey(&source, low, high);
    const uint8_t* from = source.bytes.data() + static_cast<ptrdiff_t>(sy) * source.pitch + sx;
    if (trial % 2) {
      ddraw::CopyRowsKeyed(fast.At(tx, ty), fast.pitch, from, source.pitch, w, h, low, high, nullptr);
      ddraw::reference::CopyRowsKeyed(plain.At(tx, ty), plain.pitch, from, source.pitch, w, h, low, high);
    } else {
      ddraw::CopyRows(fast.At(tx, ty), fast.pitch, from, source.pitch, w, h);
      ddraw::reference::CopyRows(plain.At(tx, ty), plain.pitch, from, source.pitch, w, h);
    }
    ASSERT_EQ(fast.bytes, plain.bytes) << "trial " << trial << " " << w << "x" << h << " key " << low << "-" << high;
  }
}

// The frame's own keyed copies, full size: the 256x148 logo and a 639x31 strip onto a
// 640x480 buffer, in rows of a width no vector step divides.
TEST_P(RandomBlocks, FrameSizedKeyedCopiesMatchThePlainLoop) {
  struct Case {
    int width, height, x, y;
  };
  for (const Case c : {Case{256, 148, 360, 200}, Case{639, 31, 0, 440}, Case{245, 20, 0, 0}, Case{639, 31, 1, 8}}) {
    Buffer source{c.width, c.height, (c.width + 7) & ~7, {}};
    source.bytes.resize(static_cast<size_t>(source.pitch) * source.height);
    for (uint8_t& byte : source.bytes) byte = static_cast<uint8_t>(Uniform(0, 255));
    SprinkleKey(&source, 33, 33);
    Buffer fast{640, 480, 640, std::vector<uint8_t>(640 * 480)};
    for (uint8_t& byte : fast.bytes) byte = static_cast<uint8_t>(Uniform(0, 255));
    Buffer plain = fast;
    ddraw::CopyRowsKeyed(fast.At(c.x, c.y), fast.pitch, source.bytes.data(), source.pitch, c.width, c.height, 33, 33,
                         nullptr);
    ddraw::reference::CopyRowsKeyed(plain.At(c.x, c.y), plain.pitch, source.bytes.data(), source.pitch, c.width,
                                    c.height, 33, 33);
    ASSERT_EQ(fast.bytes, plain.bytes) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
  }
}

INSTANTIATE_TEST_SUITE_P(EachVariant, RandomBlocks, testing::ValuesIn(cpu::kVariants),
                         [](const testing::TestParamInfo<Variant>& case_info) {
                           return std::string(cpu::VariantName(case_info.param));
                         });

TEST(BlitVariants, TheBestOneTheProcessorHasIsChosen) {
  Variant best = Variant::Plain;
  for (Variant v : cpu::kVariants) {
    if (cpu::VariantSupported(v)) best = v;  // listed from plainest to widest
  }
  EXPECT_EQ(cpu::ActiveVariant(), best);
  EXPECT_TRUE(cpu::VariantSupported(Variant::Plain));
#if defined(__x86_64__)
  EXPECT_TRUE(cpu::VariantSupported(Variant::Sse2));
  EXPECT_EQ(cpu::VariantSupported(Variant::Avx2), __builtin_cpu_supports("avx2") != 0);
  EXPECT_FALSE(cpu::VariantSupported(Variant::Neon));
#endif
#if defined(__aarch64__)
  EXPECT_TRUE(cpu::VariantSupported(Variant::Neon));
  EXPECT_FALSE(cpu::VariantSupported(Variant::Sse2));
  EXPECT_EQ(cpu::ActiveVariant(), Variant::Neon);
#endif
}

// The plain loops themselves, on a case small enough to work out by hand: row 0
// "1 2 3 4 5" copied one to the right onto itself gives "1 1 2 3 4", and with 3 keyed
// "1 1 2 3 4" keeps the 4 that the keyed 3 would have covered.
TEST(PlainLoops, CopyOntoItselfReadsTheSourceFirst) {
  uint8_t row[5] = {1, 2, 3, 4, 5};
  ddraw::reference::CopyRows(row + 1, 5, row, 5, 4, 1);
  EXPECT_EQ(std::vector<uint8_t>(row, row + 5), (std::vector<uint8_t>{1, 1, 2, 3, 4}));
  uint8_t keyed[5] = {1, 2, 3, 4, 5};
  ddraw::reference::CopyRowsKeyed(keyed + 1, 5, keyed, 5, 4, 1, 3, 3);
  EXPECT_EQ(std::vector<uint8_t>(keyed, keyed + 5), (std::vector<uint8_t>{1, 1, 2, 4, 4}));
  uint8_t filled[6] = {9, 9, 9, 9, 9, 9};
  ddraw::reference::FillRows(filled + 1, 3, 2, 2, 0);
  EXPECT_EQ(std::vector<uint8_t>(filled, filled + 6), (std::vector<uint8_t>{9, 0, 0, 9, 0, 0}));
}

}  // namespace
