// Fault injection on every DirectDraw operation QUIB_FAULT names: a failing code comes
// back with nothing done; a positive code comes back with the work done.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "fault/fault.h"
#include "support/ddraw_fixture.h"

namespace {

using quibtest::DirectDrawTest;

// Runs one parameterised test over a table of DirectDraw calls, each taken once with a failing
// code and once with a positive one. A row's prepare step brings the fixture to a state in which
// the call can do its work, its call step makes the call the fault is armed for, and its done step
// looks for the effect. The steps are plain function pointers, so what one leaves for the next
// travels through the fixture's public members. Preparation must come before arming, since it
// makes DirectDraw calls of its own.
class Faults;

// The pointers take the fixture by reference, which is why Faults is declared ahead of its
// definition: its base class in turn needs this type. The done step must be false until the call
// has worked, or the failing half of the test could not pass.
struct FaultCase {
  const char* name;
  FaultOp op;
  void (*prepare)(Faults&);
  HRESULT (*call)(Faults&);
  bool (*done)(Faults&);
};

class Faults : public DirectDrawTest, public testing::WithParamInterface<std::tuple<FaultCase, HRESULT>> {
 public:
  // Only the DirectDrawCreate row with a positive code sets this second object. Nothing else
  // refers to it, so one release must bring it to 0.
  void TearDown() override {
    if (extra) {
      EXPECT_EQ(extra->Release(), 0u);
    }
    DirectDrawTest::TearDown();
  }
  // New surfaces are zero-filled, so a 5 from the colour fill or a 9 from the copied source can
  // only come from the call under test.
  uint8_t FirstPixel() { return ddraw::Pixels(surface).pixels[0]; }

  HWND window = nullptr;
  IDirectDraw* extra = nullptr;
  IDirectDrawSurface* surface = nullptr;
  IDirectDrawSurface* source = nullptr;
  IDirectDrawSurface* found = nullptr;
  IDirectDrawPalette* palette = nullptr;
  DDCAPS caps{};
  HDC dc = nullptr;
};

void Nothing(Faults&) {}
// SetDisplayMode answers DDERR_NOEXCLUSIVEMODE without this level, whatever fault is armed later.
void Exclusive(Faults& f) {
  f.window = f.MakeWindow();
  ASSERT_EQ(f.dd->SetCooperativeLevel(f.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
}
void Chain(Faults& f) { f.MakeFlippingPrimary(); }
// The source is painted with 9 while the target keeps its zeros, and the palette is made but not
// attached, since attaching it is what the SetPalette row tests.
void Surfaces(Faults& f) {
  f.surface = f.MakeSurface(8, 8);
  f.source = f.MakeSurface(8, 8);
  f.Paint(f.source, [](int, int) { return uint8_t{9}; });
  PALETTEENTRY entries[256] = {};
  ASSERT_EQ(f.dd->CreatePalette(DDPCAPS_8BIT, entries, &f.palette, nullptr), DD_OK);
}

DDSURFACEDESC Offscreen() {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = desc.dwHeight = 4;
  return desc;
}

// Where an effect can't be read directly, the done step tries something that depends on it: the
// SetCooperativeLevel row asks for a display mode, which is granted only under the exclusive
// level. DirectDrawCreate expects two live objects, the fixture's and the new one.
const FaultCase kCases[] = {
    {"DirectDrawCreate", FaultOp::DirectDrawCreate, Nothing,
     [](Faults& f) { return DirectDrawCreate(nullptr, &f.extra, nullptr); },
     [](Faults& f) { return f.extra != nullptr && ddraw::LiveObjectCount() == 2; }},
    {"SetCooperativeLevel", FaultOp::SetCooperativeLevel, [](Faults& f) { f.window = f.MakeWindow(); },
     [](Faults& f) { return f.dd->SetCooperativeLevel(f.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN); },
     [](Faults& f) { return f.dd->SetDisplayMode(640, 480, 8) == DD_OK; }},
    {"SetDisplayMode", FaultOp::SetDisplayMode, Exclusive, [](Faults& f) { return f.dd->SetDisplayMode(640, 480, 8); },
     [](Faults& f) { return f.output->set_modes == 1; }},
    {"GetCaps", FaultOp::GetCaps, [](Faults& f) { f.caps.dwSize = sizeof f.caps; },
     [](Faults& f) { return f.dd->GetCaps(&f.caps, nullptr); }, [](Faults& f) { return f.caps.dwCaps != 0; }},
    {"CreateSurface", FaultOp::CreateSurface, Nothing,
     [](Faults& f) {
       DDSURFACEDESC desc = Offscreen();
       return f.dd->CreateSurface(&desc, &f.surface, nullptr);
     },
     [](Faults& f) { return f.surface != nullptr && ddraw::LiveSurfaceCount() == 1; }},
    {"GetAttachedSurface", FaultOp::GetAttachedSurface, Chain,
     [](Faults& f) {
       DDSCAPS caps{DDSCAPS_BACKBUFFER};
       return f.primary->GetAttachedSurface(&caps, &f.found);
     },
     [](Faults& f) { return f.found == f.back; }},
    {"CreatePalette", FaultOp::CreatePalette, Nothing,
     [](Faults& f) {
       PALETTEENTRY entries[256] = {};
       return f.dd->CreatePalette(DDPCAPS_8BIT, entries, &f.palette, nullptr);
     },
     [](Faults& f) { return f.palette != nullptr && ddraw::LivePaletteCount() == 1; }},
    {"SetPalette", FaultOp::SetPalette, Surfaces, [](Faults& f) { return f.surface->SetPalette(f.palette); },
     [](Faults& f) { return ddraw::PaletteEntries(f.surface) != nullptr; }},
    {"Flip", FaultOp::Flip, Chain, [](Faults& f) { return f.primary->Flip(nullptr, DDFLIP_WAIT); },
     [](Faults& f) { return f.output->frames.size() == 1; }},
    {"Blt", FaultOp::Blt, Surfaces,
     [](Faults& f) {
       DDBLTFX fx{};
       fx.dwSize = sizeof fx;
       fx.dwFillColor = 5;
       return f.surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
     },
     [](Faults& f) { return f.FirstPixel() == 5; }},
    {"BltFast", FaultOp::BltFast, Surfaces,
     [](Faults& f) { return f.surface->BltFast(0, 0, f.source, nullptr, DDBLTFAST_WAIT); },
     [](Faults& f) { return f.FirstPixel() == 9; }},
    {"GetDC", FaultOp::GetDC, Surfaces, [](Faults& f) { return f.surface->GetDC(&f.dc); },
     [](Faults& f) { return f.dc != nullptr; }},
};

// The top bit is set, so FAILED holds for this code; 7 below is a success code that differs from
// DD_OK, so the call's own result can't be mistaken for it.
constexpr HRESULT kFailure = static_cast<HRESULT>(0x88760123u);
constexpr HRESULT kPositive = 7;

TEST_P(Faults, TheNamedCallGivesTheCode) {
  const auto& [c, code] = GetParam();
  c.prepare(*this);
  const fault::Fault armed[] = {{c.op, 1, code}};
  fault::Arm(armed, 1);
  EXPECT_EQ(c.call(*this), code);
  // Disarmed before the done step, which may make DirectDraw calls itself, and before later tests,
  // since the armed fault is not part of the fixture.
  fault::Arm(nullptr, 0);
  if (FAILED(code)) {
    EXPECT_FALSE(c.done(*this)) << "a failed call does nothing";
  } else {
    EXPECT_TRUE(c.done(*this)) << "a positive code lets the call do its work";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, Faults,
                         testing::Combine(testing::ValuesIn(kCases), testing::Values(kFailure, kPositive)),
                         [](const testing::TestParamInfo<std::tuple<FaultCase, HRESULT>>& p) {
                           // Gives names such as BltFails and BltPositive, which keeps the two
                           // codes of a row apart, as GoogleTest needs unique names.
                           return std::string(std::get<0>(p.param).name) +
                                  (FAILED(std::get<1>(p.param)) ? "Fails" : "Positive");
                         });

}  // namespace
