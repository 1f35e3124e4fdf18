// IDirectDrawSurface beyond the blits, where only quib's layer can be asked: its
// colour key, attached back buffer, device context and palette as the layer keeps
// them. The cases Wine's DirectDraw runs too (locks, contexts, descriptions, palette
// entries, flips) are tests/ddraw_cases/surface_cases.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gdi/objects.h"
#include "support/ddraw_fixture.h"

namespace {

class Surface : public quibtest::DirectDrawTest {
 protected:
  // Returns a palette whose one reference belongs to the caller. Red rises with the index and blue
  // falls, so entry 1 is 1, 0, 254. The check is an EXPECT because gtest's ASSERT macros return
  // without a value and cannot be used in a function that returns one.
  IDirectDrawPalette* MakePalette() {
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) entries[i] = {static_cast<BYTE>(i), 0, static_cast<BYTE>(255 - i), 0};
    IDirectDrawPalette* palette = nullptr;
    EXPECT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
    return palette;
  }
};

TEST_F(Surface, TheColourKeyIsOneIndexOrARange) {
  IDirectDrawSurface* surface = MakeSurface(8, 8);
  DDCOLORKEY key{};
  EXPECT_EQ(surface->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
  // The high value differs from the low one on purpose: reading back 33 rather than 99 proves that
  // it was replaced by the low value.
  DDCOLORKEY single{33, 99};
  ASSERT_EQ(surface->SetColorKey(DDCKEY_SRCBLT, &single), DD_OK);
  ASSERT_EQ(surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue, 33u);
  EXPECT_EQ(key.dwColorSpaceHighValue, 33u) << "without DDCKEY_COLORSPACE the key is one index";
  DDCOLORKEY range{10, 20};
  ASSERT_EQ(surface->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &range), DD_OK);
  ASSERT_EQ(surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  EXPECT_EQ(key.dwColorSpaceHighValue, 20u);
  ASSERT_EQ(surface->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
  EXPECT_EQ(surface->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY) << "a null key removes it";

  EXPECT_EQ(surface->SetColorKey(DDCKEY_DESTBLT, &single), DDERR_UNSUPPORTED);
  EXPECT_EQ(surface->GetColorKey(DDCKEY_DESTBLT, &key), DDERR_UNSUPPORTED);
  // Flags that name no key at all are a bad parameter, while the destination key is a known kind
  // that is answered as unsupported.
  EXPECT_EQ(surface->SetColorKey(0, &single), DDERR_INVALIDPARAMS);
  EXPECT_EQ(surface->GetColorKey(DDCKEY_SRCBLT, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(Surface, OnlyTheFlippingPrimaryHasAnAttachedSurface) {
  MakeFlippingPrimary();
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* found = nullptr;
  EXPECT_EQ(primary->GetAttachedSurface(nullptr, &found), DDERR_INVALIDPARAMS);
  EXPECT_EQ(primary->GetAttachedSurface(&caps, nullptr), DDERR_INVALIDPARAMS);
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &found), DD_OK);
  EXPECT_EQ(found, back);
  EXPECT_EQ(found->Release(), 2u)
      << "the call added a reference, as the real one does: the chain's and the fixture's remain";
  DDSCAPS other{DDSCAPS_OFFSCREENPLAIN};
  EXPECT_EQ(primary->GetAttachedSurface(&other, &found), DDERR_NOTFOUND);
  // The link runs one way, from the primary to its back buffer. Asking the back buffer for the
  // same caps finds nothing, and neither does asking a plain surface.
  EXPECT_EQ(back->GetAttachedSurface(&caps, &found), DDERR_NOTFOUND);
  EXPECT_EQ(MakeSurface(8, 8)->GetAttachedSurface(&caps, &found), DDERR_NOTFOUND);
}

TEST_F(Surface, NothingIsEverLost) {
  IDirectDrawSurface* surface = MakeSurface(8, 8);
  EXPECT_EQ(surface->IsLost(), DD_OK);
  EXPECT_EQ(surface->Restore(), DD_OK);
}

// --- Lock and Unlock ---------------------------------------------------------------------

// Until Unlock nothing else may reach the pixels: another lock, a device context, a
// blit to or from the surface, a flip of a locked buffer. All work again after it.
TEST_F(Surface, ALockedSurfaceIsBusyUntilUnlocked) {
  MakeFlippingPrimary();
  IDirectDrawSurface* surface = MakeSurface(8, 8, 33, 33);
  IDirectDrawSurface* other = MakeSurface(8, 8, 33, 33);
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  RECT whole{0, 0, 8, 8};
  // Each use is a callable so that the same list can run twice: under the lock, where each must
  // answer busy, and after Unlock, where each must succeed. The lambdas capture by reference and
  // read fx, whole and the surfaces when called.
  const std::vector<std::pair<const char*, std::function<HRESULT()>>> uses = {
      {"Lock",
       [&] {
         // A description of its own keeps the outer desc intact, whose lpSurface is still needed
         // for Unlock.
         DDSURFACEDESC again{};
         again.dwSize = sizeof again;
         return surface->Lock(nullptr, &again, 0, nullptr);
       }},
      {"GetDC",
       [&] {
         HDC dc = nullptr;
         const HRESULT hr = surface->GetDC(&dc);
         // On success the context is given back at once, so the second pass leaves none out for
         // the uses that follow. The result reported is that of GetDC.
         if (hr == DD_OK) surface->ReleaseDC(dc);
         return hr;
       }},
      {"Blt fill", [&] { return surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx); }},
      {"Blt into", [&] { return surface->Blt(&whole, other, &whole, DDBLT_WAIT, nullptr); }},
      {"Blt from", [&] { return other->Blt(&whole, surface, &whole, DDBLT_KEYSRC | DDBLT_WAIT, nullptr); }},
      {"BltFast into", [&] { return surface->BltFast(0, 0, other, &whole, DDBLTFAST_WAIT); }},
      {"BltFast from", [&] { return other->BltFast(0, 0, surface, &whole, DDBLTFAST_SRCCOLORKEY); }},
  };
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  for (const auto& [name, use] : uses) EXPECT_EQ(use(), DDERR_SURFACEBUSY) << name;
  // An address one byte past the locked one is refused and the lock stays in place, so the Unlock
  // with the right address still succeeds.
  EXPECT_EQ(surface->Unlock(static_cast<uint8_t*>(desc.lpSurface) + 1), DDERR_INVALIDRECT) << "names no lock";
  ASSERT_EQ(surface->Unlock(desc.lpSurface), DD_OK);
  EXPECT_EQ(surface->Unlock(desc.lpSurface), DDERR_NOTLOCKED);
  for (const auto& [name, use] : uses) {
    EXPECT_EQ(use(), DD_OK) << name;
    // Lock is the one use that leaves something held when it succeeds. Without this Unlock the
    // next uses in the list would find the surface busy.
    if (std::string(name) == "Lock") {
      ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
    }
  }

  // A lock on either buffer stops the flip, though Flip is called on the primary each time.
  // Unlocking that buffer is enough to let it through.
  for (IDirectDrawSurface* buffer : {primary, back}) {
    ASSERT_EQ(buffer->Lock(nullptr, &desc, 0, nullptr), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
    ASSERT_EQ(buffer->Unlock(nullptr), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  }
}

// --- Device contexts ---------------------------------------------------------------------

TEST_F(Surface, TheDeviceContextDrawsIntoTheSurfacesOwnPixels) {
  IDirectDrawSurface* surface = MakeSurface(640, 200);
  HDC dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  gdi::DeviceContext* context = gdi::LookupDC(dc);
  ASSERT_NE(context, nullptr);
  // Equal pixel addresses prove that the context draws straight into the surface, with no copy to
  // write back. The unequal sides, 640 by 200, would reveal swapped dimensions, and the pitch is
  // compared with the surface's own instead of being assumed equal to the width.
  const ddraw::PixelView view = ddraw::Pixels(surface);
  EXPECT_EQ(context->target.pixels, view.pixels);
  EXPECT_EQ(context->target.width, 640);
  EXPECT_EQ(context->target.height, 200);
  EXPECT_EQ(context->target.pitch, view.pitch);
  EXPECT_EQ(context->palette, nullptr) << "no palette is set yet: the platform's default colours";
  EXPECT_EQ(surface->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(gdi::LookupDC(dc), nullptr);
}

TEST_F(Surface, OneDeviceContextAtATime) {
  IDirectDrawSurface* surface = MakeSurface(8, 8);
  IDirectDrawSurface* other = MakeSurface(8, 8);
  // Taken before any context exists and compared at the end, so a context left behind by a refused
  // or a successful call would show.
  const int gdi_objects = gdi::LiveObjectCount();
  EXPECT_EQ(surface->GetDC(nullptr), DDERR_INVALIDPARAMS);
  // The error depends on whether the surface has a context out. With none out the answer is
  // DDERR_NODC, here and after the second release below; with one out, a handle that is not its
  // own gives DDERR_INVALIDPARAMS.
  EXPECT_EQ(surface->ReleaseDC(nullptr), DDERR_NODC);
  HDC dc = nullptr, second = nullptr, others = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  EXPECT_EQ(surface->GetDC(&second), DDERR_DCALREADYCREATED);
  ASSERT_EQ(other->GetDC(&others), DD_OK);
  EXPECT_EQ(surface->ReleaseDC(others), DDERR_INVALIDPARAMS) << "another surface's context";
  EXPECT_EQ(surface->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(surface->ReleaseDC(dc), DDERR_NODC);
  // The refused release through the wrong surface must have left this context alive.
  EXPECT_EQ(other->ReleaseDC(others), DD_OK);
  EXPECT_EQ(gdi::LiveObjectCount(), gdi_objects);
}

TEST_F(Surface, TheDeviceContextSeesTheSurfacesPalette) {
  IDirectDrawSurface* surface = MakeSurface(8, 8);
  IDirectDrawPalette* palette = MakePalette();
  HDC dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  ASSERT_EQ(surface->SetPalette(palette), DD_OK);
  // The context must point at the very entries the surface uses, so SetPalette has to update a
  // context that is already out.
  EXPECT_EQ(gdi::LookupDC(dc)->palette, ddraw::PaletteEntries(surface)) << "set while the context was out";
  ASSERT_EQ(surface->SetPalette(nullptr), DD_OK);
  EXPECT_EQ(gdi::LookupDC(dc)->palette, nullptr) << "no pointer into a palette that may be gone";
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
  // Now the other order, with the palette set before the context is made. Entry 1 of MakePalette
  // has red 1 and blue 255 - 1 = 254.
  ASSERT_EQ(surface->SetPalette(palette), DD_OK);
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  EXPECT_EQ(gdi::LookupDC(dc)->palette[1].peRed, 1);
  EXPECT_EQ(gdi::LookupDC(dc)->palette[1].peBlue, 254);
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
  // The remaining reference is the surface's; handing out and releasing contexts has not changed
  // the count.
  EXPECT_EQ(palette->Release(), 1u);
}

// --- Palettes on surfaces ------------------------------------------------------------------

TEST_F(Surface, SetPaletteHoldsAReferenceUntilReplacedOrDetached) {
  MakeFlippingPrimary();
  IDirectDrawPalette* palette = MakePalette();
  IDirectDrawPalette* got = nullptr;
  EXPECT_EQ(primary->GetPalette(&got), DDERR_NOPALETTEATTACHED);
  EXPECT_EQ(primary->GetPalette(nullptr), DDERR_INVALIDPARAMS);
  ASSERT_EQ(primary->SetPalette(palette), DD_OK);
  ASSERT_EQ(primary->SetPalette(palette), DD_OK) << "setting it again adds no reference";
  // Creation gives 1, the first SetPalette makes it 2 and the repeat leaves it there, so this
  // Release returns 1. From here on the pointer is valid only while the primary holds the palette.
  EXPECT_EQ(palette->Release(), 1u) << "the primary's reference keeps it";
  EXPECT_EQ(ddraw::LivePaletteCount(), 1u);
  ASSERT_EQ(primary->GetPalette(&got), DD_OK);
  EXPECT_EQ(got, palette);
  // GetPalette added a reference for the caller, which has to be released: the count goes from 2
  // back to 1.
  EXPECT_EQ(got->Release(), 1u);

  IDirectDrawPalette* replacement = MakePalette();
  // Replacing drops the primary's reference, the last one to the old palette. Neither palette nor
  // got may be used after this line.
  ASSERT_EQ(primary->SetPalette(replacement), DD_OK);
  EXPECT_EQ(ddraw::LivePaletteCount(), 1u) << "the replaced palette lost its last reference";
  EXPECT_EQ(replacement->Release(), 1u);
  // The test has already given up its own reference, so detaching removes the last one and the
  // palette goes with it.
  ASSERT_EQ(primary->SetPalette(nullptr), DD_OK);
  EXPECT_EQ(ddraw::LivePaletteCount(), 0u);
  EXPECT_EQ(ddraw::PaletteEntries(primary), nullptr);
}

TEST_F(Surface, APaletteDiesWithTheLastSurfaceHoldingIt) {
  IDirectDrawSurface* surface = MakeSurface(8, 8);
  IDirectDrawPalette* palette = MakePalette();
  ASSERT_EQ(surface->SetPalette(palette), DD_OK);
  // The test's reference goes first so that the surface holds the last one; releasing the surface
  // must then release the palette too.
  EXPECT_EQ(palette->Release(), 1u);
  EXPECT_EQ(surface->Release(), 0u);
  EXPECT_EQ(ddraw::LivePaletteCount(), 0u);
}

TEST_F(Surface, SetPaletteTakesOnlyLivePalettesOfTheSameObject) {
  IDirectDrawSurface* surface = MakeSurface(8, 8);
  IDirectDrawPalette* gone = MakePalette();
  ASSERT_EQ(gone->Release(), 0u);
  // The pointer's last reference is gone, so the layer has to recognise it as no longer live and
  // refuse it.
  EXPECT_EQ(surface->SetPalette(gone), DDERR_INVALIDOBJECT);

  IDirectDraw* second = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &second, nullptr), DD_OK);
  PALETTEENTRY entries[256] = {};
  IDirectDrawPalette* foreign = nullptr;
  ASSERT_EQ(second->CreatePalette(DDPCAPS_8BIT, entries, &foreign, nullptr), DD_OK);
  // This palette is live but was made by another DirectDraw object, so the error differs from that
  // for a dead one.
  EXPECT_EQ(surface->SetPalette(foreign), DDERR_INVALIDPARAMS);
  // Neither refused call may leave a palette attached to the surface.
  EXPECT_EQ(ddraw::PaletteEntries(surface), nullptr);
  EXPECT_EQ(second->Release(), 0u);
}

}  // namespace
