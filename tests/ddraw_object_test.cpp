// The DirectDraw object: creation, cooperation, the display mode, capabilities,
// surface creation and the release of everything made through it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ddraw_cases/descriptions.h"
#include "gdi/objects.h"
#include "support/ddraw_fixture.h"

namespace {

using quibtest::DirectDrawTest;

// Exercises the DirectDraw object through its whole life, from creation through cooperation,
// display mode, capabilities and surface creation to the release that frees what was made through
// it. The tests call the interface directly and then check two kinds of witness: the recording
// output, which counts modes set and restored, and the layer's counts of live objects, surfaces
// and palettes. Order matters to many of them, since a display mode needs the exclusive level
// first. Tests that release the fixture's object themselves set its pointer to null afterwards,
// because the object is gone by then.
class DirectDrawObject : public DirectDrawTest {};

DDSURFACEDESC Offscreen(DWORD width, DWORD height) {
  return ddcases::OffscreenDesc(static_cast<int>(width), static_cast<int>(height));
}

DDSURFACEDESC FlippingPrimary() { return ddcases::FlippingPrimaryDesc(); }

// --- DirectDrawCreate ------------------------------------------------------------------

TEST_F(DirectDrawObject, CreateChecksItsArguments) {
  // The one object is the fixture's; the refused calls below must leave the count there.
  EXPECT_EQ(ddraw::LiveObjectCount(), 1u);
  EXPECT_EQ(DirectDrawCreate(nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
  IDirectDraw* other = nullptr;
  GUID guid{1, 2, 3, {4}};
  EXPECT_EQ(DirectDrawCreate(&guid, &other, nullptr), DDERR_INVALIDPARAMS) << "the layer has one driver";
  // The fixture's object stands in as the outer unknown; a value other than null there is refused.
  EXPECT_EQ(DirectDrawCreate(nullptr, &other, dd), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(ddraw::LiveObjectCount(), 1u);
}

// --- SetCooperativeLevel ---------------------------------------------------------------

TEST_F(DirectDrawObject, ExclusiveModeNeedsALiveWindow) {
  EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  // Leaves a handle that is not null but no longer names a window, so a check for null alone would
  // let it through.
  ASSERT_TRUE(DestroyWindow(window));
  EXPECT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
  window = MakeWindow();
  EXPECT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // The holder may ask for the exclusive level again, here with one more flag, without being told
  // that it is already set.
  EXPECT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT), DD_OK);
  EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK) << "normal cooperation needs no window";
}

TEST_F(DirectDrawObject, OnlyTheKnownLevelsAreAccepted) {
  HWND window = MakeWindow();
  // Exclusive and full screen are valid only together, and normal excludes them both. Zero names
  // no level, and the unknown bit 0x100 spoils even a valid DDSCL_NORMAL.
  for (DWORD flags : {0u, DDSCL_EXCLUSIVE, DDSCL_FULLSCREEN, DDSCL_NORMAL | DDSCL_EXCLUSIVE,
                      DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, 0x00000100u | DDSCL_NORMAL})
    EXPECT_EQ(dd->SetCooperativeLevel(window, flags), DDERR_INVALIDPARAMS) << std::hex << flags;
}

TEST_F(DirectDrawObject, OneObjectHoldsTheDisplayAtATime) {
  HWND window = MakeWindow();
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  IDirectDraw* second = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &second, nullptr), DD_OK);
  EXPECT_EQ(second->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DDERR_EXCLUSIVEMODEALREADYSET);
  // Only the exclusive level is contended: a second object may still cooperate normally while the
  // first holds the display.
  EXPECT_EQ(second->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  ASSERT_EQ(dd->Release(), 0u);
  // The count reached 0, so the pointer no longer refers to a live object and the fixture must not
  // use it again.
  dd = nullptr;
  EXPECT_EQ(second->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK)
      << "the first object's release gave the display back";
  EXPECT_EQ(second->Release(), 0u);
}

// --- The display mode ------------------------------------------------------------------

TEST_F(DirectDrawObject, SetDisplayModeNeedsExclusiveMode) {
  // Tried first with no level set at all and then with the normal one; neither may reach the
  // output, so its count of modes stays 0.
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 8), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 8), DDERR_NOEXCLUSIVEMODE);
  EXPECT_EQ(output->set_modes, 0);
}

TEST_F(DirectDrawObject, OnlyTheDemosModeIsOffered) {
  HWND window = MakeWindow();
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // Several of these miss the accepted mode by one value: 640x480x16 has only the depth wrong and
  // 640x400x8 only the height, so all three arguments must be checked.
  const DWORD modes[][3] = {{640, 480, 16}, {640, 480, 32}, {800, 600, 8}, {320, 200, 8}, {640, 400, 8}, {0, 0, 0}};
  for (const auto& m : modes)
    EXPECT_EQ(dd->SetDisplayMode(m[0], m[1], m[2]), DDERR_INVALIDMODE) << m[0] << "x" << m[1] << "x" << m[2];
  // The layer itself refuses the modes above; the output sees only the accepted one.
  EXPECT_EQ(output->set_modes, 0);
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 8), DD_OK);
  EXPECT_EQ(output->set_modes, 1);
  EXPECT_EQ(output->mode_window, window);
  EXPECT_EQ(output->mode_width, 640);
  EXPECT_EQ(output->mode_height, 480);

  DDSURFACEDESC mode{};
  mode.dwSize = sizeof mode;
  ASSERT_EQ(dd->GetDisplayMode(&mode), DD_OK);
  EXPECT_EQ(mode.dwWidth, 640u);
  EXPECT_EQ(mode.dwHeight, 480u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 8u);
  EXPECT_TRUE(mode.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8);
}

TEST_F(DirectDrawObject, TheOutputsRefusalIsPassedOn) {
  ASSERT_EQ(dd->SetCooperativeLevel(MakeWindow(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // The request is valid here and gets as far as the output, whose refusal must come back as the
  // call's result.
  output->set_mode_result = DDERR_INVALIDMODE;
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 8), DDERR_INVALIDMODE);
  ASSERT_EQ(dd->Release(), 0u);
  dd = nullptr;
  EXPECT_EQ(output->restores, 0) << "no mode was taken, so none is given back";
}

TEST_F(DirectDrawObject, TheModeIsGivenBackOnRestoreAndOnRelease) {
  ASSERT_EQ(dd->SetCooperativeLevel(MakeWindow(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 8), DD_OK);
  EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
  EXPECT_EQ(output->restores, 1);
  // The exclusive level outlives RestoreDisplayMode, so a mode can be set again without a new
  // SetCooperativeLevel.
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 8), DD_OK);
  // AddRef makes the count 2, so the first release leaves 1 and must not restore the mode; the
  // second reaches 0 and brings the restores from 1 to 2.
  EXPECT_EQ(dd->AddRef(), 2u);
  EXPECT_EQ(dd->Release(), 1u);
  EXPECT_EQ(output->restores, 1) << "only the last reference gives the display back";
  EXPECT_EQ(dd->Release(), 0u);
  dd = nullptr;
  EXPECT_EQ(output->restores, 2);
}

TEST_F(DirectDrawObject, GetDisplayModeChecksTheRecordAndStartsAtTheDesktopSize) {
  DDSURFACEDESC mode{};
  EXPECT_EQ(dd->GetDisplayMode(nullptr), DDERR_INVALIDPARAMS);
  // The size must match exactly: 107 and 109 lie one byte either side of the 108 bytes of the
  // 32-bit DDSURFACEDESC.
  for (DWORD size : {0u, 107u, 109u}) {
    mode.dwSize = size;
    EXPECT_EQ(dd->GetDisplayMode(&mode), DDERR_INVALIDPARAMS) << size;
  }
  mode.dwSize = sizeof mode;
  // No mode has been set yet, so the answer comes from the output's desktop.
  ASSERT_EQ(dd->GetDisplayMode(&mode), DD_OK);
  EXPECT_EQ(mode.dwWidth, 800u) << "the recording output's desktop";
  EXPECT_EQ(mode.dwHeight, 600u);
}

TEST_F(DirectDrawObject, WaitForVerticalBlankTakesTheBlockingFormOnly) {
  EXPECT_EQ(dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
  int event = 0;
  // The event argument must be null, even though the flag itself is the accepted one.
  EXPECT_EQ(dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, &event), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->WaitForVerticalBlank(2, nullptr), DDERR_UNSUPPORTED);
}

// --- GetCaps ----------------------------------------------------------------------------

TEST_F(DirectDrawObject, GetCapsFillsEveryRecordItIsGiven) {
  DDCAPS driver, emulation;
  // With every byte at 0xAB, a member that GetCaps fails to write would read as 0xABABABAB and not
  // pass for a zero. The sizes go in afterwards, since the call checks them.
  std::memset(&driver, 0xAB, sizeof driver);
  std::memset(&emulation, 0xAB, sizeof emulation);
  driver.dwSize = emulation.dwSize = sizeof(DDCAPS);
  ASSERT_EQ(dd->GetCaps(&driver, &emulation), DD_OK);
  for (const DDCAPS* caps : {&driver, &emulation}) {
    EXPECT_EQ(caps->dwSize, 380u);
    // Comparing the masked value with the whole mask demands all four bits; testing the mask for
    // truth would be content with one.
    EXPECT_EQ(caps->dwCaps & (DDCAPS_BLT | DDCAPS_BLTCOLORFILL | DDCAPS_COLORKEY | DDCAPS_PALETTE),
              DDCAPS_BLT | DDCAPS_BLTCOLORFILL | DDCAPS_COLORKEY | DDCAPS_PALETTE);
    EXPECT_TRUE(caps->dwCKeyCaps & DDCKEYCAPS_SRCBLT);
    EXPECT_TRUE(caps->dwPalCaps & DDPCAPS_8BIT);
    EXPECT_EQ(caps->ddsCaps.dwCaps4, 0u) << "what the layer doesn't report is zero, to the last member";
  }
  DDCAPS only{};
  only.dwSize = sizeof only;
  EXPECT_EQ(dd->GetCaps(&only, nullptr), DD_OK) << "as the set-up asks: the driver's, no emulation record";
  EXPECT_EQ(only.dwCaps, driver.dwCaps);
  // The emulation record alone is accepted as well; only two null pointers are refused.
  EXPECT_EQ(dd->GetCaps(nullptr, &only), DD_OK);
}

TEST_F(DirectDrawObject, GetCapsChecksEveryRecordBySize) {
  EXPECT_EQ(dd->GetCaps(nullptr, nullptr), DDERR_INVALIDPARAMS);
  DDCAPS good{}, bad{};
  good.dwSize = sizeof good;
  // 379 and 381 are one byte either side of the accepted 380, so neither a shorter nor a longer
  // record passes.
  for (DWORD size : {0u, 379u, 381u, 316u}) {
    bad.dwSize = size;
    EXPECT_EQ(dd->GetCaps(&bad, nullptr), DDERR_INVALIDPARAMS) << size;
    // The first record is valid and the second is not, so both sizes must be checked before either
    // record is written; good still has dwCaps 0 afterwards.
    EXPECT_EQ(dd->GetCaps(&good, &bad), DDERR_INVALIDPARAMS) << size;
    EXPECT_EQ(good.dwCaps, 0u) << "a refused call writes neither record";
    EXPECT_EQ(bad.dwSize, size);
  }
}

// --- CreateSurface ---------------------------------------------------------------------

TEST_F(DirectDrawObject, OffscreenSurfacesAreZeroFilledWithTheSizeAndKeyAsked) {
  DDSURFACEDESC desc = Offscreen(256, 148);
  desc.dwFlags |= DDSD_CKSRCBLT;
  // Low and high are equal, so the key covers the single palette index 33.
  desc.ddckCKSrcBlt = {33, 33};
  IDirectDrawSurface* surface = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
  ExpectPicture(surface, [](int, int) { return uint8_t{0}; });

  DDSURFACEDESC got{};
  got.dwSize = sizeof got;
  // These flags don't limit the answer: the pitch, capabilities, pixel format and colour key are
  // all expected back as well.
  got.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
  ASSERT_EQ(surface->GetSurfaceDesc(&got), DD_OK);
  EXPECT_EQ(got.dwWidth, 256u);
  EXPECT_EQ(got.dwHeight, 148u);
  // The pitch may be wider than the 256 bytes of a row, so code that walks the rows must step by
  // the pitch and not by the width.
  EXPECT_GE(got.lPitch, 256);
  EXPECT_EQ(got.lPitch, ddraw::Pixels(surface).pitch);
  EXPECT_EQ(got.ddsCaps.dwCaps, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  EXPECT_EQ(got.ddpfPixelFormat.dwSize, sizeof(DDPIXELFORMAT));
  EXPECT_TRUE(got.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8);
  EXPECT_EQ(got.ddpfPixelFormat.dwRGBBitCount, 8u);
  EXPECT_TRUE(got.dwFlags & DDSD_CKSRCBLT);
  EXPECT_EQ(got.ddckCKSrcBlt.dwColorSpaceLowValue, 33u);
  EXPECT_EQ(got.ddckCKSrcBlt.dwColorSpaceHighValue, 33u);
}

// The set-up fills in only the members its flags name; the rest holds whatever was
// on the stack, and must not matter.
TEST_F(DirectDrawObject, MembersTheFlagsDoNotNameAreNotRead) {
  DDSURFACEDESC desc;
  // Members that are not set below hold 0xCD bytes, among them the pitch, the back buffer count
  // and the pixel format. Reading any of these as a request would make the call fail or give a
  // different surface.
  std::memset(&desc, 0xCD, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_CKSRCBLT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.ddckCKSrcBlt = {33, 33};
  desc.dwWidth = 640;
  desc.dwHeight = 32;
  IDirectDrawSurface* surface = nullptr;
  EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
  EXPECT_EQ(ddraw::Pixels(surface).width, 640);
}

// One description that CreateSurface must refuse, with the exact code expected; the name becomes
// the last part of the test's name.
struct BadDesc {
  const char* name;
  DDSURFACEDESC desc;
  HRESULT result;
};

// Takes the description by value and returns the changed copy, so a valid description can be
// spoiled in one place inside an expression. The change is a plain function pointer, so lambdas
// passed here can't capture anything.
DDSURFACEDESC With(DDSURFACEDESC desc, void (*change)(DDSURFACEDESC&)) {
  change(desc);
  return desc;
}

class RefusedSurfaces : public DirectDrawTest, public testing::WithParamInterface<BadDesc> {};

// The pointer starts null and must stay so, and no surface may be left alive behind the refusal.
TEST_P(RefusedSurfaces, AreNotMade) {
  DDSURFACEDESC desc = GetParam().desc;
  IDirectDrawSurface* surface = nullptr;
  EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), GetParam().result);
  EXPECT_EQ(surface, nullptr);
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 0u);
}

// The two size limits give different codes. A side of 16385 is out of range by itself, while 16384
// by 16384 passes the side check but would need 268,435,456 bytes at one byte a pixel, and is
// refused as out of memory.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSurfaces,
    testing::Values(BadDesc{"SideTooLong", Offscreen(16385, 1), DDERR_INVALIDPARAMS},
                    BadDesc{"TooManyBytes", Offscreen(16384, 16384), DDERR_OUTOFMEMORY},
                    BadDesc{"PitchGiven", With(Offscreen(8, 8), [](DDSURFACEDESC& d) { d.dwFlags |= DDSD_PITCH; }),
                            DDERR_INVALIDPARAMS},
                    BadDesc{"SixteenBitPixels",
                            With(Offscreen(8, 8),
                                 [](DDSURFACEDESC& d) {
                                   // The flag is needed for the format to be looked at, since
                                   // members without their flag are not read.
                                   d.dwFlags |= DDSD_PIXELFORMAT;
                                   d.ddpfPixelFormat = {
                                       sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
                                 }),
                            DDERR_INVALIDPIXELFORMAT}),
    [](const testing::TestParamInfo<BadDesc>& p) { return std::string(p.param.name); });

TEST_F(DirectDrawObject, CreateSurfaceChecksItsPointers) {
  DDSURFACEDESC desc = Offscreen(8, 8);
  IDirectDrawSurface* surface = nullptr;
  EXPECT_EQ(dd->CreateSurface(nullptr, &surface, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->CreateSurface(&desc, nullptr, nullptr), DDERR_INVALIDPARAMS);
  // The other arguments are valid here, so the code can only come from the outer unknown.
  EXPECT_EQ(dd->CreateSurface(&desc, &surface, dd), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 0u);
}

// Both buffers must have the mode's size, though the primary alone carries the primary flag. A
// second primary is refused while this one lives, and the refusal must leave the count at the
// chain's two surfaces.
TEST_F(DirectDrawObject, TheFlippingPrimaryHasTheModesSizeAndOneBackBuffer) {
  MakeFlippingPrimary();
  for (IDirectDrawSurface* s : {primary, back}) {
    const ddraw::PixelView view = ddraw::Pixels(s);
    EXPECT_EQ(view.width, 640);
    EXPECT_EQ(view.height, 480);
  }
  EXPECT_NE(primary, back);
  DDSCAPS caps{};
  ASSERT_EQ(primary->GetCaps(&caps), DD_OK);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_PRIMARYSURFACE);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_FRONTBUFFER);
  ASSERT_EQ(back->GetCaps(&caps), DD_OK);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_BACKBUFFER);
  EXPECT_FALSE(caps.dwCaps & DDSCAPS_PRIMARYSURFACE);

  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(primary->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_TRUE(desc.dwFlags & DDSD_BACKBUFFERCOUNT);
  EXPECT_EQ(desc.dwBackBufferCount, 1u);

  DDSURFACEDESC again = FlippingPrimary();
  IDirectDrawSurface* second = nullptr;
  EXPECT_EQ(dd->CreateSurface(&again, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 2u);
}

TEST_F(DirectDrawObject, PrimaryDescriptionsOutsideTheChainAreRefused) {
  // With the exclusive level in place, the refusals below come from the description and not from a
  // missing level.
  ASSERT_EQ(dd->SetCooperativeLevel(MakeWindow(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  struct Case {
    const char* name;
    void (*change)(DDSURFACEDESC&);
    HRESULT result;
  };
  // Each row changes one thing in an otherwise valid flipping primary, so a new refusal can be
  // added as a row of its own.
  const Case cases[] = {
      {"TwoBackBuffers", [](DDSURFACEDESC& d) { d.dwBackBufferCount = 2; }, DDERR_UNSUPPORTED},
  };
  for (const Case& c : cases) {
    DDSURFACEDESC desc = With(FlippingPrimary(), c.change);
    IDirectDrawSurface* surface = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), c.result) << c.name;
  }
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 0u);
}

TEST_F(DirectDrawObject, APrimaryWithoutAModeHasTheDesktopsSize) {
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  // Only the capabilities are named: the size of a primary comes from the display, here the
  // recording output's 800x600 desktop, as no mode is set.
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* surface = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
  EXPECT_EQ(ddraw::Pixels(surface).width, 800);
  EXPECT_EQ(ddraw::Pixels(surface).height, 600);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* attached = nullptr;
  EXPECT_EQ(surface->GetAttachedSurface(&caps, &attached), DDERR_NOTFOUND) << "no chain was asked for";
}

// --- Reference counting and release ---------------------------------------------------

TEST_F(DirectDrawObject, ASurfaceIsFreedWhenItsLastReferenceGoes) {
  IDirectDrawSurface* surface = MakeSurface(8, 8);
  EXPECT_EQ(surface->AddRef(), 2u);
  EXPECT_EQ(surface->Release(), 1u);
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 1u);
  EXPECT_EQ(surface->Release(), 0u);
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 0u);
  // The pointer is stale by now, and asking about it must give an empty view, not the old pixels.
  EXPECT_EQ(ddraw::Pixels(surface).pixels, nullptr);
}

// The back buffer starts at 2 references, so AddRef gives 3 and two releases leave the chain's
// own. Releasing the primary then drops that last one, and both surfaces go together.
TEST_F(DirectDrawObject, ThePrimaryTakesItsBackBufferWithIt) {
  MakeFlippingPrimary();
  EXPECT_EQ(back->AddRef(), 3u) << "the chain's reference and the one GetAttachedSurface added";
  EXPECT_EQ(back->Release(), 2u);
  EXPECT_EQ(back->Release(), 1u);
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 2u) << "the chain still holds the back buffer";
  EXPECT_EQ(primary->Release(), 0u);
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 0u);
  // A new primary can be made only if the release also cleared the object's record of the old one.
  DDSURFACEDESC again = FlippingPrimary();
  EXPECT_EQ(dd->CreateSurface(&again, &primary, nullptr), DD_OK) << "the primary's place is free again";
}

// What the shutdown relies on: releasing the primary and then the object frees the
// back buffer the demo still points at, every offscreen surface and the palette.
TEST_F(DirectDrawObject, ReleasingTheObjectFreesEverythingMadeThroughIt) {
  MakeFlippingPrimary();
  // Each of the six surfaces ends with a count of 2, so the object has to free them whatever their
  // counts say.
  for (int i = 0; i < 6; ++i) MakeSurface(64, 16, 33)->AddRef();  // counts left above 0 on purpose
  PALETTEENTRY entries[256] = {};
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
  ASSERT_EQ(primary->SetPalette(palette), DD_OK);
  // This palette is never attached to a surface, so only the object's own release can free it.
  IDirectDrawPalette* spare = nullptr;
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries, &spare, nullptr), DD_OK);
  HDC dc = nullptr;
  ASSERT_EQ(back->GetDC(&dc), DD_OK);  // left out on purpose, too
  // Six offscreen surfaces and the two of the chain.
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 8u);
  EXPECT_EQ(ddraw::LivePaletteCount(), 2u);

  // The back buffer goes too, down from 8 to 6, even though the reference from GetAttachedSurface
  // was never given back and a device context is still out on it.
  EXPECT_EQ(primary->Release(), 0u);
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 6u);
  // Takes the remaining six surfaces and both palettes, though none of them was released to 0 by
  // its holder.
  EXPECT_EQ(dd->Release(), 0u);
  dd = nullptr;
  EXPECT_EQ(ddraw::LiveSurfaceCount(), 0u);
  EXPECT_EQ(ddraw::LivePaletteCount(), 0u);
  EXPECT_EQ(ddraw::LiveObjectCount(), 0u);
  EXPECT_EQ(gdi::LookupDC(dc), nullptr) << "the device context went with its surface";
  // Making the flipping chain set a display mode, which the object's last release must restore
  // exactly once.
  EXPECT_EQ(output->restores, 1) << "the display is given back";
}

}  // namespace
