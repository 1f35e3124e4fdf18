// Blt and BltFast where only quib's layer can be asked: flags it refuses rather than
// ignores, and sources that are no live surface of the same object. The cases that
// Wine's DirectDraw runs too, the rectangles, overlaps, keys and codes of every copy
// and fill, are tests/ddraw_cases/blt_cases.cpp.
#include <gtest/gtest.h>

#include <ios>

#include "ddraw_cases/descriptions.h"
#include "support/ddraw_fixture.h"

namespace {

using quibtest::Ramp;

using ddcases::FillFx;

constexpr int kWidth = 61;
constexpr int kHeight = 47;

class Blits : public quibtest::DirectDrawTest {
 protected:
  void SetUp() override {
    DirectDrawTest::SetUp();
    surface = MakeSurface(kWidth, kHeight, 40, 90);
    Paint(surface, Ramp);
  }
  IDirectDrawSurface* surface = nullptr;
};

// --- Flags and objects ---------------------------------------------------------------

TEST_F(Blits, UnsupportedFlagsFailInsteadOfBeingIgnored) {
  IDirectDrawSurface* other = MakeSurface(10, 10, 33);
  RECT target{0, 0, 10, 10};
  DDBLTFX fx = FillFx(5);
  for (DWORD flag : {DDBLT_DDFX, DDBLT_ROP, DDBLT_KEYDEST, 0x00000001u, 0x80000000u}) {
    EXPECT_EQ(surface->Blt(&target, other, nullptr, DDBLT_WAIT | flag, &fx), DDERR_UNSUPPORTED) << std::hex << flag;
    EXPECT_EQ(surface->Blt(&target, nullptr, nullptr, DDBLT_COLORFILL | flag, &fx), DDERR_UNSUPPORTED) << flag;
  }
  for (DWORD flag : {DDBLTFAST_DESTCOLORKEY, 0x00000100u})
    EXPECT_EQ(surface->BltFast(0, 0, other, nullptr, DDBLTFAST_WAIT | flag), DDERR_UNSUPPORTED) << flag;
  ExpectPicture(surface, Ramp);
}

TEST_F(Blits, SourcesMustBeLiveSurfacesOfTheSameObject) {
  RECT target{0, 0, 10, 10};
  IDirectDrawSurface* gone = MakeSurface(10, 10);
  ASSERT_EQ(gone->Release(), 0u);
  EXPECT_EQ(surface->Blt(&target, gone, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDOBJECT);
  EXPECT_EQ(surface->BltFast(0, 0, gone, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDOBJECT);

  IDirectDraw* second = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &second, nullptr), DD_OK);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = desc.dwHeight = 10;
  IDirectDrawSurface* foreign = nullptr;
  ASSERT_EQ(second->CreateSurface(&desc, &foreign, nullptr), DD_OK);
  EXPECT_EQ(surface->Blt(&target, foreign, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(surface->BltFast(0, 0, foreign, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDPARAMS);
  EXPECT_EQ(second->Release(), 0u);
  ExpectPicture(surface, Ramp);
}

}  // namespace
