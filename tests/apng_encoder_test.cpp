// The APNG writer on small pictures whose changes are known: every frame decodes (by
// PIL, a decoder apart from the writer) to the indices shown under their palette, each
// frame's rectangle is the one that changed, and a left-out refresh lengthens the
// frame before it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/clip_decoder.h"
#include "support/run_quib.h"
#include "video/record/clip_encoder.h"

namespace {

constexpr int kWidth = 37;  // not a whole number of words: the scan's tail is read too
constexpr int kHeight = 11;
// Three bytes wider than the picture, so the rows aren't packed: pixel (0, 1) is byte 40, not 37,
// and a writer that ignored the pitch would shear the picture.
constexpr int kPitch = 40;

struct Picture {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<size_t>(kPitch) * kHeight, 0);
  // No bounds are checked: an x from 37 to 39 lands in the row's padding, which Shown never reads.
  uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * kPitch + static_cast<size_t>(x)]; }
};

// 256 colours, all different: an indexed picture with no entry to spare.
std::vector<PALETTEENTRY> AllColours() {
  std::vector<PALETTEENTRY> palette(256);
  for (int i = 0; i < 256; ++i) {
    // Red alone makes each entry unique; blue wraps, so entry 37 has 259 - 256 = 3.
    palette[static_cast<size_t>(i)] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
  }
  return palette;
}

// What a viewer shows: each index's colour, opaque.
std::vector<uint8_t> Shown(const Picture& picture, const std::vector<PALETTEENTRY>& palette) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const PALETTEENTRY& c = palette[picture.pixels[static_cast<size_t>(y) * kPitch + static_cast<size_t>(x)]];
      rgba.insert(rgba.end(), {c.peRed, c.peGreen, c.peBlue, 255});
    }
  }
  return rgba;
}

// The members stand in the chunk's own order, since Controls fills them by position.
struct Control {
  uint32_t width, height, x, y;
  uint16_t num, den;
  uint8_t dispose, blend;
};

// Each fcTL chunk, straight from the file.
std::vector<Control> Controls(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto u32 = [&](size_t at) {
    // Each byte is widened before its shift: as a plain int, a top byte of 128 or more would run
    // into the sign bit.
    return static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
           static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
  };
  const auto u16 = [&](size_t at) { return static_cast<uint16_t>(data[at] << 8 | data[at + 1]); };
  std::vector<Control> controls;
  // Starts after the 8-byte PNG signature. A chunk is a 4-byte length, a 4-byte type, the data and
  // a 4-byte CRC, so the next one begins 12 bytes plus the length further on.
  for (size_t at = 8; at + 12 <= data.size(); at += 12 + u32(at)) {
    if (std::string(data.begin() + static_cast<ptrdiff_t>(at) + 4, data.begin() + static_cast<ptrdiff_t>(at) + 8) !=
        "fcTL") {
      continue;
    }
    // The data follows length and type; its first four bytes are the frame's sequence number,
    // passed over here.
    const size_t b = at + 8;
    controls.push_back(
        {u32(b + 4), u32(b + 8), u32(b + 12), u32(b + 16), u16(b + 20), u16(b + 22), data[b + 24], data[b + 25]});
  }
  return controls;
}

struct Step {
  const char* what;
  // Changes the picture the step before left, so the steps build on each other and their order
  // matters.
  void (*change)(Picture&);
  uint64_t index;                // refreshes from the clip's start
  uint32_t x, y, width, height;  // the rectangle the frame must hold
};

TEST(ApngEncoder, EachFrameIsExactAndHoldsOnlyWhatChanged) {
  const std::vector<Step> steps = {
      {"the first frame, whole",
       [](Picture& p) {
         for (int y = 0; y < kHeight; ++y) {
           // The sum wraps at 256: the last pixel is 252 + 310 = 562, stored as 50, and the first
           // is 0. The later steps write other values there, so each is a real change.
           for (int x = 0; x < kWidth; ++x) p.at(x, y) = static_cast<uint8_t>(x * 7 + y * 31);
         }
       },
       0, 0, 0, kWidth, kHeight},
      {"nothing changed", [](Picture&) {}, 1, 0, 0, 1, 1},
      {"the last pixel", [](Picture& p) { p.at(kWidth - 1, kHeight - 1) = 255; }, 2, kWidth - 1, kHeight - 1, 1, 1},
      {"the first pixel", [](Picture& p) { p.at(0, 0) = 254; }, 3, 0, 0, 1, 1},
      {"two corners of a rectangle, and a row below changed only between its columns",
       [](Picture& p) {
         // Columns 9 to 30 and rows 2 to 8 bound the three pixels, hence 22 by 7. The pixel in row
         // 8 lies inside those columns, so it can only lengthen the rectangle.
         p.at(9, 2) = 0;
         p.at(30, 7) = 0;
         p.at(15, 8) = 0;
       },
       4, 9, 2, 22, 7},
      {"two pixels of one row, after two refreshes left out",
       [](Picture& p) {
         // Columns 3 to 12 make a width of 10. The index jumps from 4 to 7, so the frame before
         // this one must last three refreshes.
         p.at(3, 5) = 1;
         p.at(12, 5) = 2;
       },
       7, 3, 5, 10, 1},
  };
  const std::vector<PALETTEENTRY> palette = AllColours();
  quibtest::TempDir dir;
  const std::string path = dir.path() + "/clip.apng";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::string error;
  std::unique_ptr<video::ClipEncoder> encoder =
      video::OpenClipEncoder({video::ClipFormat::Apng, kWidth, kHeight, 1, 60, false}, fd, &error);
  ASSERT_TRUE(encoder) << error;
  Picture picture;
  std::vector<std::vector<uint8_t>> shown;
  for (const Step& step : steps) {
    step.change(picture);
    // Taken now, because the next step overwrites the same picture; the decoded frames are
    // compared with these copies at the end.
    shown.push_back(Shown(picture, palette));
    ASSERT_TRUE(encoder->Add({picture.pixels.data(), kPitch, palette.data(), step.index}, &error)) << error;
  }
  ASSERT_TRUE(encoder->Finish(&error)) << error;
  close(fd);
  EXPECT_EQ(encoder->FramesWritten(), steps.size());

  quibtest::DecodedClip decoded;
  ASSERT_TRUE(quibtest::DecodeClip(path, &decoded, &error)) << error;
  ASSERT_EQ(decoded.frames.size(), steps.size());
  const std::vector<Control> controls = Controls(path);
  ASSERT_EQ(controls.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].what);
    EXPECT_TRUE(decoded.frames[i] == shown[i]) << "the frame decodes to other colours";
    const Control& c = controls[i];
    EXPECT_EQ(c.x, steps[i].x);
    EXPECT_EQ(c.y, steps[i].y);
    EXPECT_EQ(c.width, steps[i].width);
    EXPECT_EQ(c.height, steps[i].height);
    // Zero leaves the frame on the canvas, which a later frame holding only its changed rectangle
    // relies on; a blend of zero replaces the pixels under it.
    EXPECT_EQ(c.dispose, 0) << "disposed";
    EXPECT_EQ(c.blend, 0) << "blended";
    // Until the next frame's refresh; the last lasts one.
    const uint64_t refreshes = i + 1 < steps.size() ? steps[i + 1].index - steps[i].index : 1;
    // Cross-multiplied, so a reduced fraction passes too: three refreshes may be 3/60 or 1/20, as
    // 1 * 60 = 20 * 3.
    EXPECT_EQ(c.num * 60, c.den * refreshes) << c.num << "/" << c.den << " s";
  }
}

TEST(ApngEncoder, RefusesAPaletteThatChanges) {
  std::vector<PALETTEENTRY> palette = AllColours();
  quibtest::TempDir dir;
  const std::string path = dir.path() + "/clip.apng";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::string error;
  auto encoder = video::OpenClipEncoder({video::ClipFormat::Apng, kWidth, kHeight, 1, 60, false}, fd, &error);
  ASSERT_TRUE(encoder) << error;
  Picture picture;
  ASSERT_TRUE(encoder->Add({picture.pixels.data(), kPitch, palette.data(), 0}, &error)) << error;
  palette[200].peFlags = 1;  // not a colour: the same palette
  EXPECT_TRUE(encoder->Add({picture.pixels.data(), kPitch, palette.data(), 1}, &error)) << error;
  // Green goes from 55 to 54. The picture is all index 0, so the refusal must come from comparing
  // palettes, not from a colour on show.
  palette[200].peGreen ^= 1;
  EXPECT_FALSE(encoder->Add({picture.pixels.data(), kPitch, palette.data(), 2}, &error));
  EXPECT_EQ(error, "the display's palette changed, and an APNG file holds one palette");
  close(fd);
}

}  // namespace
