// The fast pixel loops against the plain ones, on random blocks: sizes, pitches,
// positions, keys, and copies within one buffer that overlap in every direction. Both
// run on copies of the same buffers, which must then be equal byte for byte, padding
// and everything outside the block included.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ddraw/blitters.h"

namespace {

struct Buffer {
  int width, height, pitch;
  std::vector<uint8_t> bytes;
  uint8_t* At(int x, int y) { return bytes.data() + static_cast<ptrdiff_t>(y) * pitch + x; }
};

class RandomBlocks : public testing::Test {
 protected:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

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
      case 3: *low = 0; *high = 255; break;
      case 4: *low = static_cast<uint32_t>(Uniform(256, 1000)); *high = *low + 5; break;
      default: *high = *low + static_cast<uint32_t>(Uniform(0, 40)); break;
    }
  }

  std::mt19937 random{20240611};
};

TEST_F(RandomBlocks, FillMatchesThePlainLoop) {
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
TEST_F(RandomBlocks, CopiesWithinOneBufferMatchThePlainLoop) {
  for (int trial = 0; trial < 4000; ++trial) {
    Buffer fast = RandomBuffer();
    Buffer plain = fast;
    int w, h, sx, sy;
    RandomBlock(fast, &w, &h, &sx, &sy);
    const int tx = std::clamp(sx + Uniform(-4, 4), 0, fast.width - w);
    const int ty = std::clamp(sy + Uniform(-3, 3), 0, fast.height - h);
    const bool keyed = Uniform(0, 1) == 1;
    uint32_t low = 0, high = 0;
    RandomKey(&low, &high);
    std::vector<uint8_t> scratch(static_cast<size_t>(fast.width));
    if (keyed) {
      ddraw::CopyRowsKeyed(fast.At(tx, ty), fast.pitch, fast.At(sx, sy), fast.pitch, w, h, low, high, scratch.data());
      ddraw::reference::CopyRowsKeyed(plain.At(tx, ty), plain.pitch, plain.At(sx, sy), plain.pitch, w, h, low, high);
    } else {
      ddraw::CopyRows(fast.At(tx, ty), fast.pitch, fast.At(sx, sy), fast.pitch, w, h);
      ddraw::reference::CopyRows(plain.At(tx, ty), plain.pitch, plain.At(sx, sy), plain.pitch, w, h);
    }
    ASSERT_EQ(fast.bytes, plain.bytes) << "trial " << trial << (keyed ? " keyed " : " ") << w << "x" << h
                                       << " from " << sx << "," << sy << " to " << tx << "," << ty << " key " << low
                                       << "-" << high << " pitch " << fast.pitch;
  }
}

TEST_F(RandomBlocks, CopiesBetweenBuffersMatchThePlainLoop) {
  for (int trial = 0; trial < 2000; ++trial) {
    const Buffer source = RandomBuffer();
    Buffer fast = RandomBuffer();
    Buffer plain = fast;
    const int w = Uniform(0, std::min(source.width, fast.width)), h = Uniform(0, std::min(source.height, fast.height));
    const int sx = Uniform(0, source.width - w), sy = Uniform(0, source.height - h);
    const int tx = Uniform(0, fast.width - w), ty = Uniform(0, fast.height - h);
    const uint8_t* from = source.bytes.data() + static_cast<ptrdiff_t>(sy) * source.pitch + sx;
    uint32_t low = 0, high = 0;
    RandomKey(&low, &high);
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
