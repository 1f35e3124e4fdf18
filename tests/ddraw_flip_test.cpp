// Flip: the back buffer's picture becomes the shown one and reaches the video output
// with the primary's palette.
#include <gtest/gtest.h>

#include <vector>

#include "support/ddraw_fixture.h"
#include "video/flip.h"

namespace {

using quibtest::Ramp;

// Checks what a flip hands to the recording output and what it leaves in the two buffers. Each
// test starts with a primary and one back buffer already made, paints or sets palettes, flips, and
// then reads the frames the output has collected. A frame carries its size, pixels, palette and
// palette version, so a test can compare successive flips. The refusal tests also check that the
// list of frames stays empty, which shows that a refused flip never reached the output.
class Flip : public quibtest::DirectDrawTest {
 protected:
  // The base set-up runs first because the chain is made through the DirectDraw object it
  // provides.
  void SetUp() override {
    DirectDrawTest::SetUp();
    MakeFlippingPrimary();
  }

  // Lays the picture out row after row with no padding, as frames hold it: pixel (3, 2) lands at 2
  // * 640 + 3 = 1283. A surface's own pitch plays no part here.
  static std::vector<uint8_t> Packed(const quibtest::PixelFunction& picture) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) pixels.push_back(picture(x, y));
    return pixels;
  }

  // Red tells one palette from another and green repeats the index, so entry 200 of
  // MakePalette(10) is (10, 200, 0). The caller owns the reference returned.
  IDirectDrawPalette* MakePalette(BYTE red) {
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) entries[i] = {red, static_cast<BYTE>(i), 0, 0};
    IDirectDrawPalette* palette = nullptr;
    EXPECT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
    return palette;
  }
};

TEST_F(Flip, ShowsTheBackBuffersPictureAndSwapsThePictures) {
  Paint(back, Ramp);
  // Taken as a starting point because the count belongs to the display, not to this test's
  // fixture.
  const uint64_t frames_before = video::FrameCount();
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  ASSERT_EQ(output->frames.size(), 1u);
  EXPECT_EQ(video::FrameCount(), frames_before + 1) << "the flip goes through the display's frame count";
  const auto& shown = output->frames[0];
  EXPECT_EQ(shown.width, 640);
  EXPECT_EQ(shown.height, 480);
  EXPECT_EQ(shown.pixels, Packed(Ramp));
  ExpectPicture(primary, Ramp);
  ExpectPicture(back, [](int, int) { return uint8_t{0}; });  // the picture that was shown before

  // A second flip tells a swap from a copy: the back buffer must now hold the ramp that the first
  // flip put on show.
  Paint(back, [](int x, int) { return static_cast<uint8_t>(x); });
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(output->frames[1].pixels, Packed([](int x, int) { return static_cast<uint8_t>(x); }));
  ExpectPicture(back, Ramp);
}

TEST_F(Flip, FramesAreShownThroughThePrimarysPalette) {
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  // Steps of 51 sample 0, 51, 102, 153, 204 and 255, both ends of the ramp included.
  for (int i = 0; i < 256; i += 51) {
    EXPECT_EQ(output->frames[0].palette[i].peRed, i) << "no palette yet: index i is grey level i";
    EXPECT_EQ(output->frames[0].palette[i].peBlue, i);
  }
  IDirectDrawPalette* palette = MakePalette(10);
  ASSERT_EQ(primary->SetPalette(palette), DD_OK);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(output->frames[1].palette[200].peRed, 10);
  EXPECT_EQ(output->frames[1].palette[200].peGreen, 200);
  // The primary still holds the palette, so the caller's release leaves one reference.
  EXPECT_EQ(palette->Release(), 1u);
}

// The version tells the window output when to redo its colour lookup: it changes
// with the entries or the palette shown, and only then.
TEST_F(Flip, ThePaletteVersionChangesWithThePaletteOnly) {
  // The version is seen only in a frame, so each reading costs a flip; two readings with nothing
  // between them must agree.
  auto flip_version = [&] {
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    return output->frames.back().palette_version;
  };
  const uint64_t none = flip_version();
  EXPECT_EQ(flip_version(), none);
  IDirectDrawPalette* palette = MakePalette(1);
  ASSERT_EQ(primary->SetPalette(palette), DD_OK);
  const uint64_t first = flip_version();
  EXPECT_NE(first, none);
  EXPECT_EQ(flip_version(), first);
  // Entry 9 goes from (1, 9, 0) to (255, 0, 0) while the same palette stays attached, so a version
  // tied to the palette's identity alone would miss this change.
  PALETTEENTRY red{255, 0, 0, 0};
  ASSERT_EQ(palette->SetEntries(0, 9, 1, &red), DD_OK);
  const uint64_t changed = flip_version();
  EXPECT_NE(changed, first);
  EXPECT_EQ(output->frames.back().palette[9].peRed, 255);
  IDirectDrawPalette* other = MakePalette(2);
  ASSERT_EQ(primary->SetPalette(other), DD_OK);
  const uint64_t swapped = flip_version();
  EXPECT_NE(swapped, changed);
  ASSERT_EQ(primary->SetPalette(palette), DD_OK);
  EXPECT_NE(flip_version(), swapped) << "back to an older palette is a change too";
  ASSERT_EQ(primary->SetPalette(nullptr), DD_OK);
  EXPECT_NE(flip_version(), swapped);
  EXPECT_EQ(output->frames.back().palette[9].peRed, 9) << "the grey ramp again";
  palette->Release();
  other->Release();
}

// The output's own failure must come back from Flip unchanged, so the caller can tell that the
// surfaces are lost.
TEST_F(Flip, ALostOutputIsReported) {
  output->present_result = DDERR_SURFACELOST;
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
}

TEST_F(Flip, OnlyTheFlippingPrimaryFlips) {
  // Being part of the chain is not enough: the call has to be made on the primary.
  EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
  EXPECT_EQ(MakeSurface(640, 480)->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
  EXPECT_TRUE(output->frames.empty());
}

TEST_F(Flip, FlagsAndOverride) {
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_NOVSYNC), DDERR_UNSUPPORTED) << "flips are always paced by the output";
  EXPECT_EQ(primary->Flip(nullptr, 0x00000002u), DDERR_UNSUPPORTED);
  // An override target has to be the chain's own back buffer; a loose surface of the same size is
  // refused, while back is accepted below.
  EXPECT_EQ(primary->Flip(MakeSurface(640, 480), DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
  EXPECT_TRUE(output->frames.empty());
  EXPECT_EQ(primary->Flip(back, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_DONOTWAIT), DD_OK);
  EXPECT_EQ(output->frames.size(), 3u);
}

// A context out on either buffer draws into pixels that the flip would move.
TEST_F(Flip, NotWhileADeviceContextIsOut) {
  // Each round gives its context back before the next, so the second round's refusal is due to the
  // back buffer alone.
  for (IDirectDrawSurface* s : {primary, back}) {
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
    ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
  }
  EXPECT_TRUE(output->frames.empty());
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
}

}  // namespace
