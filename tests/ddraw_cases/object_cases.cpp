// The DirectDraw object through the published calls: creation, the cooperative level,
// the display mode, its capabilities and the surfaces it refuses to make.
#include <cstring>
#include <string>

#include "ddraw_cases/case.h"
#include "ddraw_cases/descriptions.h"

namespace ddcases {

namespace {

// Adds the cases on the DirectDraw object to the shared list, each as a function that RunCase
// calls later, so nothing here touches DirectDraw while the list is built. Where many inputs share
// one check, a table of rows is expanded into one case per row, named after the row. Refused
// surface descriptions start from one that is accepted and differ from it in one respect, which
// ties the refusal to that change. Marks are put on by name at the end, once the cases they name
// exist.
DDSURFACEDESC Offscreen(DWORD width, DWORD height) {
  return OffscreenDesc(static_cast<int>(width), static_cast<int>(height));
}

DDSURFACEDESC FlippingPrimary() { return FlippingPrimaryDesc(); }

// The record comes in by value, so the change stays in the returned copy. A plain function pointer
// is taken, so the lambdas passed here cannot capture anything.
DDSURFACEDESC With(DDSURFACEDESC desc, void (*change)(DDSURFACEDESC&)) {
  change(desc);
  return desc;
}

// --- Creation and cooperation --------------------------------------------------------

void AddCooperation(std::vector<Case>& cases) {
  // A null driver and a null outer object are both valid arguments, which leaves the missing out
  // pointer as the one reason to refuse.
  cases.push_back({"CreateNeedsAnOutPointer", Start::Fresh,
                   [](Probe& p) { DDCASE_CODE(p, DirectDrawCreate(nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS); }});
  cases.push_back({"CreateRefusesAggregation", Start::Fresh, [](Probe& p) {
                     IDirectDraw* other = nullptr;
                     // The Probe's object serves only as a non-null outer pointer; the refusal
                     // must also leave the out pointer as it was, null.
                     DDCASE_CODE(p, DirectDrawCreate(nullptr, &other, p.dd), CLASS_E_NOAGGREGATION);
                     DDCASE_TRUE(p, other == nullptr);
                   }});
  cases.push_back({"ExclusiveModeNeedsAWindow", Start::Fresh, [](Probe& p) {
                     // These are the flags the next case expects to be accepted with a window, so
                     // only the null window can be at fault.
                     DDCASE_CODE(p, p.dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
                                 DDERR_INVALIDPARAMS);
                   }});
  cases.push_back({"ExclusiveModeAndItsOptions", Start::Fresh, [](Probe& p) {
                     DDCASE_CODE(p, p.dd->SetCooperativeLevel(p.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
                     // The object already holds exclusive mode here, so this also shows that the
                     // owner may set its level again with a further flag.
                     DDCASE_CODE(
                         p, p.dd->SetCooperativeLevel(p.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT),
                         DD_OK);
                   }});
  cases.push_back({"NormalCooperationNeedsNoWindow", Start::Fresh,
                   [](Probe& p) { DDCASE_CODE(p, p.dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK); }});
  // The name is the tail of the case's name: "None" gives CooperativeLevelRefusedNone. A mark has
  // to spell the joined name.
  struct Level {
    const char* name;
    DWORD flags;
  };
  // Accepted levels are DDSCL_NORMAL without the other two, or DDSCL_EXCLUSIVE together with
  // DDSCL_FULLSCREEN. Each row has neither, half of the pair, or a mix of both.
  static const Level kRefusedLevels[] = {
      {"None", 0},
      {"ExclusiveAlone", DDSCL_EXCLUSIVE},
      {"FullscreenAlone", DDSCL_FULLSCREEN},
      {"NormalAndExclusive", DDSCL_NORMAL | DDSCL_EXCLUSIVE},
      {"NormalExclusiveFullscreen", DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN},
  };
  for (const Level& level : kRefusedLevels) {
    // The row is captured by value, as the case runs long after this loop has ended.
    cases.push_back({std::string("CooperativeLevelRefused") + level.name, Start::Fresh, [level](Probe& p) {
                       DDCASE_CODE(p, p.dd->SetCooperativeLevel(p.window, level.flags), DDERR_INVALIDPARAMS);
                     }});
  }
  // Start::Mode has already given the Probe's object exclusive mode, so the display is taken
  // before the second object is made.
  cases.push_back({"SecondObjectCannotTakeTheDisplay", Start::Mode, [](Probe& p) {
                     IDirectDraw* second = nullptr;
                     DDCASE_CODE(p, DirectDrawCreate(nullptr, &second, nullptr), DD_OK);
                     // Without a second object there is nothing more to ask; the failed creation
                     // has been reported above.
                     if (!second) return;
                     DDCASE_CODE(p, second->SetCooperativeLevel(p.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
                                 DDERR_EXCLUSIVEMODEALREADYSET);
                     // Normal cooperation is still open to the second object, so what was refused
                     // is the exclusive mode and not the object or its window.
                     DDCASE_CODE(p, second->SetCooperativeLevel(p.window, DDSCL_NORMAL), DD_OK);
                     // Release returns the count that remains; zero shows that neither call above
                     // kept a reference to the object.
                     DDCASE_EQ(p, second->Release(), 0);
                   }});
}

// --- The display mode ------------------------------------------------------------------

void AddModes(std::vector<Case>& cases) {
  // Starts Fresh because Start::Mode would take exclusive mode first and the refusal could not be
  // seen.
  cases.push_back({"SetDisplayModeNeedsExclusiveMode", Start::Fresh,
                   [](Probe& p) { DDCASE_CODE(p, p.dd->SetDisplayMode(640, 480, 8), DDERR_NOEXCLUSIVEMODE); }});
  cases.push_back({"SetDisplayModeNeedsExclusiveNotNormal", Start::Fresh, [](Probe& p) {
                     // Here a level has been set, unlike in the case before, so the refusal must
                     // come from its not being exclusive.
                     DDCASE_CODE(p, p.dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
                     DDCASE_CODE(p, p.dd->SetDisplayMode(640, 480, 8), DDERR_NOEXCLUSIVEMODE);
                   }});
  struct Mode {
    DWORD width, height, bits;
  };
  // Each row has a zero or an odd depth: 640x480x7 differs from the accepted 640x480x8 in its
  // depth alone.
  static const Mode kNoSuchModes[] = {{0, 0, 0}, {640, 480, 0}, {640, 480, 7}, {640, 0, 8}};
  for (const Mode& m : kNoSuchModes) {
    // The row {640, 480, 7} becomes NoMode640x480x7. The marks below use these built names, so a
    // row that is changed or removed needs its mark changed too, or MarkCase ends the program.
    cases.push_back({"NoMode" + std::to_string(m.width) + "x" + std::to_string(m.height) + "x" + std::to_string(m.bits),
                     Start::Fresh, [m](Probe& p) {
                       // Exclusive mode is taken first so that DDERR_NOEXCLUSIVEMODE cannot hide
                       // the answer about the mode itself.
                       DDCASE_CODE(p, p.dd->SetCooperativeLevel(p.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
                       DDCASE_CODE(p, p.dd->SetDisplayMode(m.width, m.height, m.bits), DDERR_INVALIDMODE);
                     }});
  }
  // Takes the same steps as Start::Mode but spells them out, since here the steps are what is
  // tested.
  cases.push_back({"TheDemosModeIsTaken", Start::Fresh, [](Probe& p) {
                     DDCASE_CODE(p, p.dd->SetCooperativeLevel(p.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
                     DDCASE_CODE(p, p.dd->SetDisplayMode(640, 480, 8), DD_OK);
                     DDSURFACEDESC mode{};
                     // The size must be set before the call; the next case expects a record with
                     // any of three wrong sizes to be refused.
                     mode.dwSize = sizeof mode;
                     DDCASE_CODE(p, p.dd->GetDisplayMode(&mode), DD_OK);
                     DDCASE_EQ(p, mode.dwWidth, 640);
                     DDCASE_EQ(p, mode.dwHeight, 480);
                     DDCASE_EQ(p, mode.ddpfPixelFormat.dwRGBBitCount, 8);
                     // A bit count of 8 does not say how the pixels are read; the flag shows that
                     // they are palette indices.
                     DDCASE_TRUE(p, (mode.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8) != 0);
                     DDCASE_CODE(p, p.dd->RestoreDisplayMode(), DD_OK);
                   }});
  cases.push_back({"GetDisplayModeChecksTheRecord", Start::Fresh, [](Probe& p) {
                     DDSURFACEDESC mode{};
                     DDCASE_CODE(p, p.dd->GetDisplayMode(nullptr), DDERR_INVALIDPARAMS);
                     // One byte short and one byte over show that the size must match exactly, not
                     // just be large enough.
                     for (DWORD size : {DWORD{0}, DWORD{sizeof mode - 1}, DWORD{sizeof mode + 1}}) {
                       mode.dwSize = size;
                       DDCASE_CODE(p, p.dd->GetDisplayMode(&mode), DDERR_INVALIDPARAMS);
                     }
                   }});
  // DDWAITVB_BLOCKBEGIN returns when the blank begins and uses no event, so the handle is null.
  cases.push_back({"WaitForVerticalBlankBlocking", Start::Mode,
                   [](Probe& p) { DDCASE_CODE(p, p.dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK); }});
}

// --- GetCaps ----------------------------------------------------------------------------

void AddCaps(std::vector<Case>& cases) {
  cases.push_back({"GetCapsFillsBothRecords", Start::Mode, [](Probe& p) {
                     DDCAPS driver, emulation;
                     std::memset(&driver, 0, sizeof driver);
                     std::memset(&emulation, 0, sizeof emulation);
                     // Both sizes are filled in before the call, as each record is checked by its
                     // own size.
                     driver.dwSize = emulation.dwSize = sizeof(DDCAPS);
                     DDCASE_CODE(p, p.dd->GetCaps(&driver, &emulation), DD_OK);
                     // The driver's and the emulation's records must claim the same abilities, so
                     // a blit, a colour fill and a source key can be counted on whichever of them
                     // does the work.
                     for (const DDCAPS* caps : {&driver, &emulation}) {
                       DDCASE_EQ(p, caps->dwSize, sizeof(DDCAPS));
                       DDCASE_TRUE(p, (caps->dwCaps & DDCAPS_BLT) != 0);
                       DDCASE_TRUE(p, (caps->dwCaps & DDCAPS_BLTCOLORFILL) != 0);
                       DDCASE_TRUE(p, (caps->dwCaps & DDCAPS_COLORKEY) != 0);
                       // DDCAPS_COLORKEY says only that colour keys are supported in some form;
                       // this flag says that a blit can take a source key.
                       DDCASE_TRUE(p, (caps->dwCKeyCaps & DDCKEYCAPS_SRCBLT) != 0);
                     }
                   }});
  cases.push_back({"GetCapsTakesEitherRecordAlone", Start::Mode, [](Probe& p) {
                     DDCAPS only{};
                     only.dwSize = sizeof only;
                     DDCASE_CODE(p, p.dd->GetCaps(&only, nullptr), DD_OK);
                     // The record filled by the call above is used again without a reset, so its
                     // dwSize must have come through that call intact.
                     DDCASE_CODE(p, p.dd->GetCaps(nullptr, &only), DD_OK);
                     DDCASE_CODE(p, p.dd->GetCaps(nullptr, nullptr), DDERR_INVALIDPARAMS);
                   }});
  cases.push_back({"GetCapsChecksEveryRecordBySize", Start::Mode, [](Probe& p) {
                     DDCAPS good{}, bad{};
                     good.dwSize = sizeof good;
                     for (DWORD size : {DWORD{0}, DWORD{sizeof(DDCAPS) - 1}, DWORD{sizeof(DDCAPS) + 1}}) {
                       bad.dwSize = size;
                       DDCASE_CODE(p, p.dd->GetCaps(&bad, nullptr), DDERR_INVALIDPARAMS);
                       // The wrong record now comes second, behind a good one, which catches an
                       // implementation that checks only the first.
                       DDCASE_CODE(p, p.dd->GetCaps(&good, &bad), DDERR_INVALIDPARAMS);
                     }
                   }});
}

// --- CreateSurface ---------------------------------------------------------------------

struct BadDesc {
  // Joined to "SurfaceRefused" to name the case.
  const char* name;
  DDSURFACEDESC desc;
  // Rows that change ddsCaps.dwCaps expect DDERR_INVALIDCAPS; the rest, with a wrong size, flag or
  // extent, expect DDERR_INVALIDPARAMS.
  HRESULT result;
  // Becomes Case::wine when the case is added; a mark on the same case would overwrite it.
  const char* wine;
};

void AddSurfaces(std::vector<Case>& cases) {
  // NoWidth and ZeroWidth differ: the first keeps dwWidth at 8 but clears the flag that makes it
  // count, the second keeps the flag and gives 0. BothMemories need only add DDSCAPS_VIDEOMEMORY,
  // as the offscreen description already asks for system memory.
  const BadDesc refused[] = {
      {"SizeTooSmall", With(Offscreen(8, 8), [](DDSURFACEDESC& d) { d.dwSize = sizeof d - 1; }), DDERR_INVALIDPARAMS,
       nullptr},
      {"SizeTooLarge", With(Offscreen(8, 8), [](DDSURFACEDESC& d) { d.dwSize = 124; }), DDERR_INVALIDPARAMS, nullptr},
      {"NoWidth", With(Offscreen(8, 8), [](DDSURFACEDESC& d) { d.dwFlags &= ~DWORD{DDSD_WIDTH}; }), DDERR_INVALIDPARAMS,
       nullptr},
      {"NoHeight", With(Offscreen(8, 8), [](DDSURFACEDESC& d) { d.dwFlags &= ~DWORD{DDSD_HEIGHT}; }),
       DDERR_INVALIDPARAMS, nullptr},
      {"ZeroWidth", Offscreen(0, 8), DDERR_INVALIDPARAMS, nullptr},
      {"ZeroHeight", Offscreen(8, 0), DDERR_INVALIDPARAMS, nullptr},
      {"DestinationKey", With(Offscreen(8, 8), [](DDSURFACEDESC& d) { d.dwFlags |= DDSD_CKDESTBLT; }),
       DDERR_INVALIDPARAMS, nullptr},
      {"BothMemories", With(Offscreen(8, 8), [](DDSURFACEDESC& d) { d.ddsCaps.dwCaps |= DDSCAPS_VIDEOMEMORY; }),
       DDERR_INVALIDCAPS, nullptr},
      {"BackBufferAsked", With(Offscreen(8, 8), [](DDSURFACEDESC& d) { d.ddsCaps.dwCaps |= DDSCAPS_BACKBUFFER; }),
       DDERR_INVALIDCAPS, nullptr},
      {"OffscreenFlipping",
       With(Offscreen(8, 8), [](DDSURFACEDESC& d) { d.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX; }),
       DDERR_INVALIDCAPS, nullptr},
  };
  for (const BadDesc& c : refused) {
    cases.push_back({std::string("SurfaceRefused") + c.name, Start::Mode,
                     [c](Probe& p) {
                       // CreateSurface takes a pointer to a record it may write, while the
                       // captured row is const, so each run works on a copy.
                       DDSURFACEDESC desc = c.desc;
                       IDirectDrawSurface* surface = nullptr;
                       DDCASE_CODE(p, p.dd->CreateSurface(&desc, &surface, nullptr), c.result);
                       DDCASE_TRUE(p, surface == nullptr);
                     },
                     c.wine});
  }
  // No cooperative level is set on a Fresh object, so the description that works in
  // MakeFlippingPrimary is refused for that reason.
  cases.push_back({"PrimaryNeedsACooperativeLevel", Start::Fresh, [](Probe& p) {
                     DDSURFACEDESC desc = FlippingPrimary();
                     IDirectDrawSurface* surface = nullptr;
                     DDCASE_CODE(p, p.dd->CreateSurface(&desc, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
                   }});
  cases.push_back({"CreateSurfaceChecksItsPointers", Start::Mode, [](Probe& p) {
                     DDSURFACEDESC desc = Offscreen(8, 8);
                     IDirectDrawSurface* surface = nullptr;
                     // One pointer is null at a time and the other is valid, so each refusal
                     // belongs to one argument.
                     DDCASE_CODE(p, p.dd->CreateSurface(nullptr, &surface, nullptr), DDERR_INVALIDPARAMS);
                     DDCASE_CODE(p, p.dd->CreateSurface(&desc, nullptr, nullptr), DDERR_INVALIDPARAMS);
                   }});
  cases.push_back({"CreateSurfaceRefusesAggregation", Start::Mode, [](Probe& p) {
                     DDSURFACEDESC desc = Offscreen(8, 8);
                     IDirectDrawSurface* surface = nullptr;
                     DDCASE_CODE(p, p.dd->CreateSurface(&desc, &surface, p.dd), CLASS_E_NOAGGREGATION);
                   }});
  cases.push_back({"FlippingPrimaryHasTheModesSizeAndOneBackBuffer", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface *primary = nullptr, *back = nullptr;
                     MakeFlippingPrimary(p, &primary, &back);
                     DDCASE_TRUE(p, primary != back);
                     // The description that made the chain gave no width or height, so 640 and 480
                     // can only come from the display mode.
                     for (IDirectDrawSurface* s : {primary, back}) {
                       DDSURFACEDESC desc{};
                       desc.dwSize = sizeof desc;
                       DDCASE_CODE(p, s->GetSurfaceDesc(&desc), DD_OK);
                       DDCASE_EQ(p, desc.dwWidth, 640);
                       DDCASE_EQ(p, desc.dwHeight, 480);
                     }
                     DDSCAPS caps{};
                     DDCASE_CODE(p, primary->GetCaps(&caps), DD_OK);
                     DDCASE_TRUE(p, (caps.dwCaps & DDSCAPS_PRIMARYSURFACE) != 0);
                     DDCASE_TRUE(p, (caps.dwCaps & DDSCAPS_FRONTBUFFER) != 0);
                     DDCASE_CODE(p, back->GetCaps(&caps), DD_OK);
                     DDCASE_TRUE(p, (caps.dwCaps & DDSCAPS_BACKBUFFER) != 0);
                     // The back buffer belongs to the primary's chain but must not call itself the
                     // primary.
                     DDCASE_TRUE(p, (caps.dwCaps & DDSCAPS_PRIMARYSURFACE) == 0);
                     DDSURFACEDESC desc{};
                     desc.dwSize = sizeof desc;
                     DDCASE_CODE(p, primary->GetSurfaceDesc(&desc), DD_OK);
                     // The flag is checked along with the count, as it is what declares
                     // dwBackBufferCount filled in.
                     DDCASE_TRUE(p, (desc.dwFlags & DDSD_BACKBUFFERCOUNT) != 0);
                     DDCASE_EQ(p, desc.dwBackBufferCount, 1);
                   }});
  cases.push_back({"OnePrimaryAtATime", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface *primary = nullptr, *back = nullptr;
                     MakeFlippingPrimary(p, &primary, &back);
                     // The same description has just succeeded in MakeFlippingPrimary, and that
                     // primary is still alive, so its existence is the only new fact.
                     DDSURFACEDESC again = FlippingPrimary();
                     IDirectDrawSurface* second = nullptr;
                     DDCASE_CODE(p, p.dd->CreateSurface(&again, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
                   }});
  cases.push_back({"AttachedSurfaceOfTheFlippingPrimaryOnly", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface *primary = nullptr, *back = nullptr;
                     MakeFlippingPrimary(p, &primary, &back);
                     DDSCAPS caps{DDSCAPS_BACKBUFFER};
                     IDirectDrawSurface* found = nullptr;
                     DDCASE_CODE(p, primary->GetAttachedSurface(&caps, &found), DD_OK);
                     DDCASE_TRUE(p, found == back);
                     // GetAttachedSurface adds a reference for the caller, which has to be given
                     // back.
                     if (found) found->Release();
                     DDSCAPS other{DDSCAPS_OFFSCREENPLAIN};
                     DDCASE_CODE(p, primary->GetAttachedSurface(&other, &found), DDERR_NOTFOUND);
                     // The search does not count the surface it starts from: the back buffer has
                     // the wanted capability itself, yet finds no other surface that has it.
                     DDCASE_CODE(p, back->GetAttachedSurface(&caps, &found), DDERR_NOTFOUND);
                     // A plain surface has nothing attached. MakeSurface throws Stop when it gets
                     // no surface, so the call is not made through null.
                     DDCASE_CODE(p, MakeSurface(p, 8, 8)->GetAttachedSurface(&caps, &found), DDERR_NOTFOUND);
                   }});
  cases.push_back({"GetAttachedSurfaceChecksItsPointers", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface *primary = nullptr, *back = nullptr;
                     // A real chain is needed: with both pointers given the lookup would succeed,
                     // so each refusal below is due to its null.
                     MakeFlippingPrimary(p, &primary, &back);
                     DDSCAPS caps{DDSCAPS_BACKBUFFER};
                     IDirectDrawSurface* found = nullptr;
                     DDCASE_CODE(p, primary->GetAttachedSurface(nullptr, &found), DDERR_INVALIDPARAMS);
                     DDCASE_CODE(p, primary->GetAttachedSurface(&caps, nullptr), DDERR_INVALIDPARAMS);
                   }});
  // A primary takes its size from the display mode, so a description that claims to give one is
  // refused; the two fields themselves stay 0 here.
  cases.push_back({"PrimaryWithASizeIsRefused", Start::Mode, [](Probe& p) {
                     DDSURFACEDESC desc =
                         With(FlippingPrimary(), [](DDSURFACEDESC& d) { d.dwFlags |= DDSD_WIDTH | DDSD_HEIGHT; });
                     IDirectDrawSurface* surface = nullptr;
                     DDCASE_CODE(p, p.dd->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDPARAMS);
                   }});
  // DDSCAPS_FLIP is left in place, so the description asks for flipping without the complex
  // surface it needs.
  cases.push_back({"FlipWithoutComplexIsRefused", Start::Mode, [](Probe& p) {
                     DDSURFACEDESC desc =
                         With(FlippingPrimary(), [](DDSURFACEDESC& d) { d.ddsCaps.dwCaps &= ~DWORD{DDSCAPS_COMPLEX}; });
                     IDirectDrawSurface* surface = nullptr;
                     DDCASE_CODE(p, p.dd->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDCAPS);
                   }});
  // The count is still 1 in the record, but without its flag it does not count as given.
  cases.push_back({"FlipWithoutACountIsRefused", Start::Mode, [](Probe& p) {
                     DDSURFACEDESC desc =
                         With(FlippingPrimary(), [](DDSURFACEDESC& d) { d.dwFlags &= ~DWORD{DDSD_BACKBUFFERCOUNT}; });
                     IDirectDrawSurface* surface = nullptr;
                     DDCASE_CODE(p, p.dd->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDCAPS);
                   }});
  // The opposite of the case before: the flag stays set and the count itself is 0, which leaves
  // nothing to flip to.
  cases.push_back({"FlipWithNoBackBufferIsRefused", Start::Mode, [](Probe& p) {
                     DDSURFACEDESC desc = With(FlippingPrimary(), [](DDSURFACEDESC& d) { d.dwBackBufferCount = 0; });
                     IDirectDrawSurface* surface = nullptr;
                     DDCASE_CODE(p, p.dd->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDCAPS);
                   }});
}

// Where the two implementations differ, and why.
const char* const kNoSuchMode =
    "DDERR_INVALIDMODE is the code for a mode the display does not have; Wine takes a mode of no width, height or "
    "depth, or of 7 bits";
// The second field is the reason when Wine differs, the third when quib does, and each entry gives
// just one. Names must match the cases letter for letter, those built from table rows included.
const Marked kMarked[] = {
    {"CreateNeedsAnOutPointer", "the new object needs somewhere to go; Wine writes through the null pointer", nullptr},
    {"CooperativeLevelRefusedNormalExclusiveFullscreen",
     "DDSCL_NORMAL is documented as not to be used with DDSCL_EXCLUSIVE; Wine takes the three together (and refuses "
     "the first two alone)",
     nullptr},
    {"SecondObjectCannotTakeTheDisplay", nullptr,
     "in quib one object holds the display at a time (DDERR_EXCLUSIVEMODEALREADYSET); Wine gives a second object "
     "of the same process exclusive mode on the same window"},
    {"SetDisplayModeNeedsExclusiveMode", nullptr,
     "quib changes the mode for the exclusive owner only (DDERR_NOEXCLUSIVEMODE), as the demo asks for it; Wine "
     "changes it for any caller"},
    {"SetDisplayModeNeedsExclusiveNotNormal", nullptr,
     "quib changes the mode for the exclusive owner only (DDERR_NOEXCLUSIVEMODE); Wine changes it for a normal one"},
    {"NoMode0x0x0", kNoSuchMode, nullptr},
    {"NoMode640x480x0", kNoSuchMode, nullptr},
    {"NoMode640x480x7", kNoSuchMode, nullptr},
    {"NoMode640x0x8", kNoSuchMode, nullptr},
    {"GetCapsChecksEveryRecordBySize",
     "a DDCAPS whose dwSize is not the record's is an invalid parameter; Wine fills records of any size", nullptr},
    {"SurfaceRefusedDestinationKey", nullptr,
     "quib keeps no destination keys, which the demo never sets, and refuses one; Wine makes the surface"},
    {"SurfaceRefusedBackBufferAsked",
     "DDSCAPS_BACKBUFFER is DirectDraw's to give a flipping chain's buffer; Wine makes a lone offscreen surface "
     "that claims it",
     nullptr},
    {"OnePrimaryAtATime",
     "DDERR_PRIMARYSURFACEALREADYEXISTS is documented for a second primary of one process; Wine makes it", nullptr},
    {"GetAttachedSurfaceChecksItsPointers", "null records are invalid parameters; Wine reads through them", nullptr},
};

}  // namespace

// Marks go on last because MarkCase ends the program when it cannot find a name. It searches the
// whole list passed in, which may already hold the cases of other tables, so names must be unique
// across all of them.
void AddObjectCases(std::vector<Case>& cases) {
  AddCooperation(cases);
  AddModes(cases);
  AddCaps(cases);
  AddSurfaces(cases);
  MarkCases(cases, kMarked);
}

}  // namespace ddcases
