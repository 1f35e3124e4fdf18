// IDirectDrawPalette: creation, entries and the version that tells an output to
// redo its colour lookup.
#include <gtest/gtest.h>

#include <vector>

#include "support/ddraw_fixture.h"

namespace {

// Fixture with a table whose channels tell entries apart: red is the index, green is half of it
// rounded down and blue is always 7. Entry 254 therefore reads 254, 127, 7, and a shifted or
// overwritten entry shows at once.
class Palette : public quibtest::DirectDrawTest {
 protected:
  void SetUp() override {
    DirectDrawTest::SetUp();
    for (int i = 0; i < 256; ++i) entries[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i / 2), 7, 0};
  }
  PALETTEENTRY entries[256];
};

TEST_F(Palette, CreatePaletteTakesTheEightBitFormOnly) {
  IDirectDrawPalette* palette = nullptr;
  EXPECT_EQ(dd->CreatePalette(DDPCAPS_8BIT, nullptr, &palette, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries, nullptr, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries, &palette, dd), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(dd->CreatePalette(0, entries, &palette, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_4BIT, entries, &palette, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->CreatePalette(DDPCAPS_4BIT, entries, &palette, nullptr), DDERR_UNSUPPORTED);
  EXPECT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_8BITENTRIES, entries, &palette, nullptr), DDERR_UNSUPPORTED);
  // None of the refused calls may have stored a pointer or left a palette counted as live.
  EXPECT_EQ(palette, nullptr);
  EXPECT_EQ(ddraw::LivePaletteCount(), 0u);

  // GetCaps must give back exactly the flags passed at creation. Each round drops its only
  // reference, so the next creation can reuse the pointer.
  for (DWORD caps : {DDPCAPS_8BIT, DDPCAPS_8BIT | DDPCAPS_ALLOW256}) {
    ASSERT_EQ(dd->CreatePalette(caps, entries, &palette, nullptr), DD_OK);
    DWORD got = 0;
    EXPECT_EQ(palette->GetCaps(&got), DD_OK);
    EXPECT_EQ(got, caps);
    EXPECT_EQ(palette->GetCaps(nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(palette->Release(), 0u);
  }
}

TEST_F(Palette, EntriesAreKeptAndCheckedAgainstTheTable) {
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
  entries[5].peRed = 99;  // the palette holds its own copy
  std::vector<PALETTEENTRY> got(256);
  ASSERT_EQ(palette->GetEntries(0, 0, 256, got.data()), DD_OK);
  EXPECT_EQ(got[5].peRed, 5);
  EXPECT_EQ(got[254].peGreen, 127);

  // Writes the last two entries, then reads three from 253. got[0] is still the old entry with red
  // 253, which shows that the write did not reach below its start; got[1] and got[2] are the white
  // ones.
  PALETTEENTRY white[2] = {{255, 255, 255, 0}, {255, 255, 255, 0}};
  ASSERT_EQ(palette->SetEntries(0, 254, 2, white), DD_OK);
  ASSERT_EQ(palette->GetEntries(0, 253, 3, got.data()), DD_OK);
  EXPECT_EQ(got[0].peRed, 253);
  EXPECT_EQ(got[1].peBlue, 255);
  EXPECT_EQ(got[2].peGreen, 255);

  EXPECT_EQ(palette->SetEntries(0, 255, 2, white), DDERR_INVALIDPARAMS) << "one entry past the table";
  EXPECT_EQ(palette->GetEntries(0, 256, 1, got.data()), DDERR_INVALIDPARAMS);
  // In 32 bits 0xFFFFFFFF + 2 wraps to 1, so a range check on the plain sum would let this
  // through.
  EXPECT_EQ(palette->GetEntries(0, 0xFFFFFFFFu, 2, got.data()), DDERR_INVALIDPARAMS) << "no wrap-around";
  EXPECT_EQ(palette->GetEntries(1, 0, 1, got.data()), DDERR_INVALIDPARAMS);
  EXPECT_EQ(palette->SetEntries(0, 0, 1, nullptr), DDERR_INVALIDPARAMS);
  // A count of zero is a valid request that reads nothing, not an error.
  EXPECT_EQ(palette->GetEntries(0, 0, 0, got.data()), DD_OK);
  EXPECT_EQ(palette->Release(), 0u);
}

TEST_F(Palette, ReferencesAreCounted) {
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
  // AddRef and Release return the new count: creation gives 1, then 2, 1 and 0. LivePaletteCount
  // counts palettes, not references, so it stays at 1 until the last Release.
  EXPECT_EQ(palette->AddRef(), 2u);
  EXPECT_EQ(palette->Release(), 1u);
  EXPECT_EQ(ddraw::LivePaletteCount(), 1u);
  EXPECT_EQ(palette->Release(), 0u);
  EXPECT_EQ(ddraw::LivePaletteCount(), 0u);
}

}  // namespace
