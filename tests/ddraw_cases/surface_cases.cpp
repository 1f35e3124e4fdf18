// A surface beyond its blits: Lock and Unlock, the device context, the colour key,
// its description, its palette's entries, and Flip, through the published calls.
#include <string>

#include "ddraw_cases/case.h"

namespace ddcases {

namespace {

// The size of the record on the other architecture: as wrong here as any other.
constexpr DWORD kOtherArchitectureDescSize = sizeof(void*) == 8 ? 108 : 120;

// --- Lock and Unlock ---------------------------------------------------------------------

struct LockedRect {
  // The end of the case's name: AddLocks puts "Lock" in front, so "Inner" runs as LockInner.
  const char* name;
  bool whole;  // a null rectangle
  RECT rect;
  // Handed on by AddLocks as the last member of the Case; null in every row of this table.
  const char* wine;
};

// All rows are for the 13 by 9 surface that LockReachesTheRectangle makes. Right and bottom are
// exclusive, so {12, 8, 13, 9} is the single pixel in the far corner, and {4, 4, 4, 4} holds no
// pixel yet must still lock.
const LockedRect kLockedRects[] = {
    {"Null", true, {}, nullptr},
    {"Whole", false, {0, 0, 13, 9}, nullptr},
    {"Inner", false, {3, 2, 7, 5}, nullptr},
    {"LastPixel", false, {12, 8, 13, 9}, nullptr},
    {"Empty", false, {4, 4, 4, 4}, nullptr},
};

// Through the pointer and the pitch, the locked rectangle reads as the surface's own
// picture and takes writes exactly there.
void LockReachesTheRectangle(Probe& p, const LockedRect& c) {
  // The pattern painted next depends on x and y, so a pixel read from the wrong place can show up
  // as a mismatch.
  IDirectDrawSurface* surface = MakeSurface(p, 13, 9);  // an odd width, so the pitch is wider
  Paint(p, surface, Ramp);
  // For a null rectangle the loops and the final picture still need bounds, so the whole surface
  // is spelled out here while Lock itself gets the null.
  RECT rect = c.whole ? RECT{0, 0, 13, 9} : c.rect;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  DDCASE_CODE(p, surface->Lock(c.whole ? nullptr : &rect, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  // The record starts zeroed, so a lock that failed without filling it leaves lpSurface null. The
  // failure has been checked above, and going on would write through that null pointer.
  if (!desc.lpSurface) return;
  DDCASE_EQ(p, desc.dwSize, sizeof desc);
  // Masked to the three flags checked here, so other flags may be set as well. DDSD_LPSURFACE has
  // a case of its own, LockDescribesThePointer.
  DDCASE_EQ(p, desc.dwFlags & (DDSD_PITCH | DDSD_WIDTH | DDSD_HEIGHT), DDSD_PITCH | DDSD_WIDTH | DDSD_HEIGHT);
  DDCASE_EQ(p, desc.dwWidth, 13);  // the surface's size, not the rectangle's
  DDCASE_EQ(p, desc.dwHeight, 9);
  // At 8 bits per pixel a row takes at least 13 bytes. The pitch may be larger through padding, so
  // stepping between rows must use lPitch and not the width.
  DDCASE_TRUE(p, desc.lPitch >= 13);
  DDCASE_EQ(p, desc.ddpfPixelFormat.dwRGBBitCount, 8);
  // lpSurface points at the rectangle's own top left pixel, not the surface's, which is why the
  // offsets below subtract rect.left and rect.top.
  auto* first = static_cast<uint8_t*>(desc.lpSurface);
  bool same = true;
  // The empty rectangle runs no iteration: same stays true, and the picture at the end must then
  // be the untouched ramp.
  for (LONG y = rect.top; y < rect.bottom; ++y) {
    for (LONG x = rect.left; x < rect.right; ++x) {
      // For Inner, {3, 2, 7, 5}, the surface's pixel (4, 3) is at (3 - 2) * lPitch + (4 - 3), one
      // row and one byte past the pointer.
      uint8_t& pixel = first[(y - rect.top) * desc.lPitch + (x - rect.left)];
      // Gathered into one flag, so the rectangle gives one check rather than one for each pixel.
      // The read has to come before the write on the next line, which replaces the pixel being
      // compared.
      same = same && pixel == Ramp(x, y);
      pixel = 250;
    }
  }
  DDCASE_TRUE(p, same);
  // The lock has to end before the picture is checked: while it is held, the surface refuses
  // locks, contexts and blits, as the cases further down require.
  DDCASE_CODE(p, surface->Unlock(desc.lpSurface), DD_OK);
  // Checks the whole surface and not just the rectangle, so a write that strayed outside shows
  // too. For Inner, 4 * 3 = 12 pixels must have become 250 and the other 105 must still be the
  // ramp.
  DDCASE_PICTURE(p, surface, [&](int x, int y) {
    const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
    return inside ? uint8_t{250} : Ramp(x, y);
  });
}

// One call to Lock that must fail. A row departs from a good call on an 8 by 8 surface in one
// respect, so the expected code can be put down to that one argument.
struct BadLock {
  const char* name;
  // Passes a null record to Lock. The size in such a row still goes into the local record, but
  // Lock never sees it.
  bool null_desc;
  // Written to dwSize as it stands. The record behind it is a full DDSURFACEDESC whatever this
  // says.
  DWORD size;
  DWORD flags;
  RECT rect;
  HRESULT expected;
  const char* wine;
};

// Bounds are exclusive at the right and bottom, so {0, 0, 8, 8} is the whole surface and {0, 0, 9,
// 8} is one column too many. {5, 0, 4, 8} has its right edge left of its left edge, which is
// refused, whereas the empty rectangle in kLockedRects is accepted.
const BadLock kBadLocks[] = {
    {"NullRecord", true, sizeof(DDSURFACEDESC), 0, {0, 0, 8, 8}, DDERR_INVALIDPARAMS, nullptr},
    {"SizeZero", false, 0, 0, {0, 0, 8, 8}, DDERR_INVALIDPARAMS, nullptr},
    {"SizeOneShort", false, sizeof(DDSURFACEDESC) - 1, 0, {0, 0, 8, 8}, DDERR_INVALIDPARAMS, nullptr},
    {"OtherArchitecture", false, kOtherArchitectureDescSize, 0, {0, 0, 8, 8}, DDERR_INVALIDPARAMS, nullptr},
    {"Event", false, sizeof(DDSURFACEDESC), DDLOCK_EVENT, {0, 0, 8, 8}, DDERR_UNSUPPORTED, nullptr},
    {"Inverted", false, sizeof(DDSURFACEDESC), 0, {5, 0, 4, 8}, DDERR_INVALIDPARAMS, nullptr},
    {"OneColumnTooWide", false, sizeof(DDSURFACEDESC), 0, {0, 0, 9, 8}, DDERR_INVALIDPARAMS, nullptr},
    {"AboveTheTop", false, sizeof(DDSURFACEDESC), 0, {0, -1, 8, 8}, DDERR_INVALIDPARAMS, nullptr},
};

// A refused lock writes nothing and leaves the surface unlocked.
void LockIsRefused(Probe& p, const BadLock& c) {
  IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
  DDSURFACEDESC desc{};
  desc.dwSize = c.size;
  RECT rect = c.rect;
  DDCASE_CODE(p, surface->Lock(&rect, c.null_desc ? nullptr : &desc, c.flags, nullptr), c.expected);
  // The record was zeroed before the call, so a null pointer here and a zero width below mean that
  // the refused lock left these fields alone. With a null record both hold trivially.
  DDCASE_TRUE(p, desc.lpSurface == nullptr);
  DDCASE_EQ(p, desc.dwWidth, 0);
  // Unlock doubles as a probe of the lock state: DDERR_NOTLOCKED shows that the refused call did
  // not leave a lock behind.
  DDCASE_CODE(p, surface->Unlock(nullptr), DDERR_NOTLOCKED);
}

// Adds a case for each row of the two tables, then the cases that need their own sequence of
// calls. Nothing runs here: a case is a name, a start and a function to be called later with a
// Probe, so each row is captured by value.
void AddLocks(std::vector<Case>& cases) {
  for (const LockedRect& c : kLockedRects)
    cases.push_back(
        {std::string("Lock") + c.name, Start::Mode, [c](Probe& p) { LockReachesTheRectangle(p, c); }, c.wine});
  // The full name is what kMarked spells out: the row "Event" becomes LockRefusedEvent there.
  // Renaming a row means renaming its mark as well.
  for (const BadLock& c : kBadLocks)
    cases.push_back({std::string("LockRefused") + c.name, Start::Mode, [c](Probe& p) { LockIsRefused(p, c); }, c.wine});
  // Each flag set gets its own lock and unlock on the same surface. A lock left over from one
  // round would make the next one fail as busy.
  cases.push_back({"LockHintFlagsAreAccepted", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     for (DWORD flags : {DWORD{DDLOCK_SURFACEMEMORYPTR}, DWORD{DDLOCK_WAIT}, DWORD{DDLOCK_READONLY},
                                         DWORD{DDLOCK_WRITEONLY}, DWORD{DDLOCK_NOSYSLOCK},
                                         DWORD{DDLOCK_WAIT | DDLOCK_WRITEONLY | DDLOCK_NOSYSLOCK}}) {
                       // A fresh record each round, so nothing an earlier lock filled in is
                       // carried into the next call.
                       DDSURFACEDESC desc{};
                       desc.dwSize = sizeof desc;
                       DDCASE_CODE(p, surface->Lock(nullptr, &desc, flags, nullptr), DD_OK);
                       DDCASE_CODE(p, surface->Unlock(nullptr), DD_OK);  // null unlocks the one lock
                     }
                   }});
  cases.push_back({"LockedSurfaceRefusesASecondLock", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     DDSURFACEDESC desc{};
                     desc.dwSize = sizeof desc;
                     DDCASE_CODE(p, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
                     // A second record keeps the first one's pointer intact, since that pointer is
                     // needed for the Unlock below.
                     DDSURFACEDESC again{};
                     again.dwSize = sizeof again;
                     DDCASE_CODE(p, surface->Lock(nullptr, &again, 0, nullptr), DDERR_SURFACEBUSY);
                     DDCASE_CODE(p, surface->Unlock(desc.lpSurface), DD_OK);
                     // The same pointer again: the first Unlock ended the lock, so the pointer no
                     // longer names one. This also shows that the refused second lock was not
                     // counted.
                     DDCASE_CODE(p, surface->Unlock(desc.lpSurface), DDERR_NOTLOCKED);
                   }});
  cases.push_back({"LockedSurfaceRefusesAContext", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     DDSURFACEDESC desc{};
                     desc.dwSize = sizeof desc;
                     DDCASE_CODE(p, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
                     HDC dc = nullptr;
                     DDCASE_CODE(p, surface->GetDC(&dc), DDERR_SURFACEBUSY);
                     // Runs only if the surface gave a context against expectation. Handing it
                     // back keeps the failure to the check above instead of leaving a context out
                     // during the Unlock.
                     if (dc) surface->ReleaseDC(dc);
                     DDCASE_CODE(p, surface->Unlock(nullptr), DD_OK);
                   }});
  // Kept apart from LockReachesTheRectangle, which masks this flag out of its check. The
  // difference noted in kMarked then belongs to this one small case and not to every lock.
  cases.push_back({"LockDescribesThePointer", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     DDSURFACEDESC desc{};
                     desc.dwSize = sizeof desc;
                     DDCASE_CODE(p, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
                     DDCASE_TRUE(p, (desc.dwFlags & DDSD_LPSURFACE) != 0);
                     DDCASE_CODE(p, surface->Unlock(nullptr), DD_OK);
                   }});
  // The fill is tested apart from the copies in LockedSurfaceRefusesBlits, because kMarked records
  // a difference for the fill alone.
  cases.push_back({"LockedSurfaceRefusesAFill", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     DDBLTFX fx{};
                     // A colour fill reads its colour from this record, so dwSize has to be right.
                     // Otherwise the call could fail for its arguments rather than for the lock.
                     fx.dwSize = sizeof fx;
                     DDSURFACEDESC desc{};
                     desc.dwSize = sizeof desc;
                     DDCASE_CODE(p, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
                     DDCASE_CODE(p, surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx),
                                 DDERR_SURFACEBUSY);
                     DDCASE_CODE(p, surface->Unlock(nullptr), DD_OK);
                   }});
  cases.push_back({"LockedSurfaceRefusesBlits", Start::Mode, [](Probe& p) {
                     // The fourth argument gives the surface a source colour key of 33, as
                     // OffscreenSurfaceDescribesItself reads back. The keyed blits below need one
                     // on their source.
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8, 33, 33);
                     IDirectDrawSurface* other = MakeSurface(p, 8, 8, 33, 33);
                     DDBLTFX fx{};
                     fx.dwSize = sizeof fx;
                     RECT whole{0, 0, 8, 8};
                     DDSURFACEDESC desc{};
                     desc.dwSize = sizeof desc;
                     DDCASE_CODE(p, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
                     // The locked surface is the destination here and the source in the next call;
                     // the BltFast pair repeats both directions. A lock on either side is enough
                     // for a refusal, even though the other surface is free, and DDBLT_WAIT does
                     // not change the answer.
                     DDCASE_CODE(p, surface->Blt(&whole, other, &whole, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
                     DDCASE_CODE(p, other->Blt(&whole, surface, &whole, DDBLT_KEYSRC | DDBLT_WAIT, nullptr),
                                 DDERR_SURFACEBUSY);
                     DDCASE_CODE(p, surface->BltFast(0, 0, other, &whole, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
                     DDCASE_CODE(p, other->BltFast(0, 0, surface, &whole, DDBLTFAST_SRCCOLORKEY), DDERR_SURFACEBUSY);
                     DDCASE_CODE(p, surface->Unlock(nullptr), DD_OK);
                     // Two of the refused calls again, word for word, after the Unlock. Their
                     // success shows that the lock was the reason for the refusal and not the
                     // rectangles, the flags or the key.
                     DDCASE_CODE(p, surface->Blt(&whole, other, &whole, DDBLT_WAIT, nullptr), DD_OK);
                     DDCASE_CODE(p, other->BltFast(0, 0, surface, &whole, DDBLTFAST_SRCCOLORKEY), DD_OK);
                   }});
  cases.push_back({"UnlockOfAPointerNoLockGave", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     DDSURFACEDESC desc{};
                     desc.dwSize = sizeof desc;
                     DDCASE_CODE(p, surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
                     // One byte past the pointer Lock gave, still inside the surface's memory.
                     // Lying within the locked pixels is not enough: the pointer must be the very
                     // one handed out.
                     DDCASE_CODE(p, surface->Unlock(static_cast<uint8_t*>(desc.lpSurface) + 1), DDERR_INVALIDRECT);
                     // Succeeds only if the refused Unlock left the lock in place.
                     DDCASE_CODE(p, surface->Unlock(nullptr), DD_OK);
                   }});
}

// --- Device contexts ---------------------------------------------------------------------

void AddContexts(std::vector<Case>& cases) {
  // The reverse of LockedSurfaceRefusesAContext: here the context comes first and the lock is
  // refused.
  cases.push_back({"NoLockWhileTheDeviceContextIsOut", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     HDC dc = nullptr;
                     DDCASE_CODE(p, surface->GetDC(&dc), DD_OK);
                     DDSURFACEDESC desc{};
                     desc.dwSize = sizeof desc;
                     DDCASE_CODE(p, surface->Lock(nullptr, &desc, 0, nullptr), DDERR_SURFACEBUSY);
                     // Nothing was written to the record, so its dwSize still holds and it can be
                     // used again for the lock that follows.
                     DDCASE_TRUE(p, desc.lpSurface == nullptr);
                     DDCASE_CODE(p, surface->ReleaseDC(dc), DD_OK);
                     // The same call as the refused one. Only ReleaseDC lies between them, so the
                     // context was what stood in the way.
                     DDCASE_CODE(p, surface->Lock(nullptr, &desc, 0, nullptr), DD_OK);
                     DDCASE_CODE(p, surface->Unlock(nullptr), DD_OK);
                   }});
  // The second request gets its own code, DDERR_DCALREADYCREATED, and not the DDERR_SURFACEBUSY of
  // a lock in the way. The first context must outlive the refusal, or the ReleaseDC at the end
  // would fail.
  cases.push_back({"OneDeviceContextAtATime", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     HDC dc = nullptr, second = nullptr;
                     DDCASE_CODE(p, surface->GetDC(&dc), DD_OK);
                     DDCASE_CODE(p, surface->GetDC(&second), DDERR_DCALREADYCREATED);
                     DDCASE_CODE(p, surface->ReleaseDC(dc), DD_OK);
                   }});
  cases.push_back({"GetDCNeedsAPointer", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     DDCASE_CODE(p, surface->GetDC(nullptr), DDERR_INVALIDPARAMS);
                   }});
  cases.push_back({"ReleaseDCWithoutAContext", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     // No context is out, so the answer is DDERR_NODC, even though the handle is
                     // null as well.
                     DDCASE_CODE(p, surface->ReleaseDC(nullptr), DDERR_NODC);
                     HDC dc = nullptr;
                     DDCASE_CODE(p, surface->GetDC(&dc), DD_OK);
                     DDCASE_CODE(p, surface->ReleaseDC(dc), DD_OK);
                     // A handle that was good a moment ago counts for nothing once it is released:
                     // the surface is back to having no context.
                     DDCASE_CODE(p, surface->ReleaseDC(dc), DDERR_NODC);
                   }});
  // Both surfaces have a context out, so DDERR_NODC cannot be the answer and the refusal rests on
  // whose handle it is. Both are then released in the proper way, which shows that the mixed up
  // call gave neither back.
  cases.push_back({"ReleaseDCOfAnotherSurfacesContext", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     IDirectDrawSurface* other = MakeSurface(p, 8, 8);
                     HDC dc = nullptr, others = nullptr;
                     DDCASE_CODE(p, surface->GetDC(&dc), DD_OK);
                     DDCASE_CODE(p, other->GetDC(&others), DD_OK);
                     DDCASE_CODE(p, surface->ReleaseDC(others), DDERR_INVALIDPARAMS);
                     DDCASE_CODE(p, surface->ReleaseDC(dc), DD_OK);
                     DDCASE_CODE(p, other->ReleaseDC(others), DD_OK);
                   }});
}

// --- The colour key and the description ---------------------------------------------------

void AddKeysAndDescriptions(std::vector<Case>& cases) {
  cases.push_back({"ColourKeyIsOneIndexWithoutColourSpace", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     DDCOLORKEY key{};
                     // A surface made without a key argument has no source key. Reading it is an
                     // error of its own and does not give a key of zero.
                     DDCASE_CODE(p, surface->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
                     // The two ends differ on purpose. Without DDCKEY_COLORSPACE the low value
                     // alone is the key, so the 99 must be dropped and the key read back as 33 to
                     // 33.
                     DDCOLORKEY single{33, 99};
                     DDCASE_CODE(p, surface->SetColorKey(DDCKEY_SRCBLT, &single), DD_OK);
                     DDCASE_CODE(p, surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
                     DDCASE_EQ(p, key.dwColorSpaceLowValue, 33);
                     DDCASE_EQ(p, key.dwColorSpaceHighValue, 33);
                   }});
  cases.push_back({"ColourKeyRangeIsKept", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     DDCOLORKEY range{10, 20}, key{};
                     // The one difference from the case above is DDCKEY_COLORSPACE, which makes
                     // the pair a range. Reading it back needs no such flag: both ends come out as
                     // they went in, 10 and 20.
                     DDCASE_CODE(p, surface->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &range), DD_OK);
                     DDCASE_CODE(p, surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
                     DDCASE_EQ(p, key.dwColorSpaceLowValue, 10);
                     DDCASE_EQ(p, key.dwColorSpaceHighValue, 20);
                   }});
  cases.push_back({"NullColourKeyRemovesIt", Start::Mode, [](Probe& p) {
                     // Starts with a key of 33, so that the null has something to remove. On a
                     // surface without one the last check would pass even if the null did nothing.
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8, 33);
                     DDCOLORKEY key{};
                     DDCASE_CODE(p, surface->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
                     DDCASE_CODE(p, surface->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
                   }});
  cases.push_back({"ColourKeyCallsCheckTheirArguments", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8, 33);
                     DDCOLORKEY single{33, 33};
                     // Zero flags do not say which key is meant, so the call is refused although
                     // the key itself is good.
                     DDCASE_CODE(p, surface->SetColorKey(0, &single), DDERR_INVALIDPARAMS);
                     DDCASE_CODE(p, surface->GetColorKey(DDCKEY_SRCBLT, nullptr), DDERR_INVALIDPARAMS);
                   }});
  cases.push_back({"GetSurfaceDescChecksTheRecordBySize", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface* surface = MakeSurface(p, 8, 8);
                     DDCASE_CODE(p, surface->GetSurfaceDesc(nullptr), DDERR_INVALIDPARAMS);
                     DDSURFACEDESC desc{};
                     // The size must match exactly: one byte more is refused just like one byte
                     // less. The casts give the list a single type, which the loop over a braced
                     // list needs.
                     for (DWORD size : {DWORD{0}, DWORD{sizeof desc - 1}, DWORD{sizeof desc + 1},
                                        kOtherArchitectureDescSize, DWORD{124}}) {
                       desc.dwSize = size;
                       DDCASE_CODE(p, surface->GetSurfaceDesc(&desc), DDERR_INVALIDPARAMS);
                       // The one record serves all rounds, so the width stays zero only if no
                       // refused call so far has filled it in.
                       DDCASE_EQ(p, desc.dwWidth, 0);
                     }
                   }});
  cases.push_back({"OffscreenSurfaceDescribesItself", Start::Mode, [](Probe& p) {
                     // Width and height differ, so swapping them would be noticed, and the key of
                     // 33 gives the description a colour key to report.
                     IDirectDrawSurface* surface = MakeSurface(p, 256, 148, 33);
                     DDSURFACEDESC got{};
                     got.dwSize = sizeof got;
                     DDCASE_CODE(p, surface->GetSurfaceDesc(&got), DD_OK);
                     DDCASE_EQ(p, got.dwWidth, 256);
                     DDCASE_EQ(p, got.dwHeight, 148);
                     DDCASE_TRUE(p, got.lPitch >= 256);
                     // Both bits must be set together. Comparing the masked value with the mask
                     // ensures that, where a test for non-zero would pass with only one of them;
                     // other caps are left open.
                     DDCASE_TRUE(p, (got.ddsCaps.dwCaps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY)) ==
                                        (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY));
                     DDCASE_EQ(p, got.ddpfPixelFormat.dwSize, sizeof(DDPIXELFORMAT));
                     DDCASE_TRUE(p, (got.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8) != 0);
                     DDCASE_EQ(p, got.ddpfPixelFormat.dwRGBBitCount, 8);
                     // The flag says that the key fields below are valid. Both ends are 33 because
                     // the key is a single index.
                     DDCASE_TRUE(p, (got.dwFlags & DDSD_CKSRCBLT) != 0);
                     DDCASE_EQ(p, got.ddckCKSrcBlt.dwColorSpaceLowValue, 33);
                     DDCASE_EQ(p, got.ddckCKSrcBlt.dwColorSpaceHighValue, 33);
                   }});
}

// --- Palettes -------------------------------------------------------------------------------

IDirectDrawPalette* MakePalette(Probe& p, DWORD caps = DDPCAPS_8BIT) {
  PALETTEENTRY entries[256];
  // The casts are needed because an int in braces may not narrow to BYTE, though i never exceeds
  // 255.
  for (int i = 0; i < 256; ++i) entries[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i / 2), 7, 0};
  IDirectDrawPalette* palette = nullptr;
  DDCASE_CODE(p, p.dd->CreatePalette(caps, entries, &palette, nullptr), DD_OK);
  return palette;
}

void AddPalettes(std::vector<Case>& cases) {
  struct BadPalette {
    const char* name;
    DWORD caps;
    // Whether the call gets the real pointer (true) or a null one (false).
    bool entries, out;
  };
  // Each row spoils one argument: a missing pointer, no size flag at all, or two size flags that
  // contradict each other. The names end up behind "CreatePaletteRefuses", and kMarked uses two of
  // the results.
  static const BadPalette kBadPalettes[] = {
      {"NoEntries", DDPCAPS_8BIT, false, true},
      {"NoOutPointer", DDPCAPS_8BIT, true, false},
      {"NoSize", 0, true, true},
      {"TwoSizes", DDPCAPS_8BIT | DDPCAPS_4BIT, true, true},
  };
  for (const BadPalette& c : kBadPalettes) {
    cases.push_back(
        {std::string("CreatePaletteRefuses") + c.name, Start::Mode, [c](Probe& p) {
           // All 256 entries are there even where a row passes null instead, so no row can fail
           // because the table is too short.
           PALETTEENTRY entries[256] = {};
           IDirectDrawPalette* palette = nullptr;
           DDCASE_CODE(p,
                       p.dd->CreatePalette(c.caps, c.entries ? entries : nullptr, c.out ? &palette : nullptr, nullptr),
                       DDERR_INVALIDPARAMS);
           // A refusal must not hand out a palette. In the row without an out pointer this
           // variable was never passed, so the check holds trivially.
           DDCASE_TRUE(p, palette == nullptr);
         }});
  }
  cases.push_back({"CreatePaletteRefusesAggregation", Start::Mode, [](Probe& p) {
                     PALETTEENTRY entries[256] = {};
                     IDirectDrawPalette* palette = nullptr;
                     // The last argument is COM's outer object. The other arguments are good, so
                     // its not being null is the only ground for refusal, and p.dd serves merely
                     // as an object at hand.
                     DDCASE_CODE(p, p.dd->CreatePalette(DDPCAPS_8BIT, entries, &palette, p.dd), CLASS_E_NOAGGREGATION);
                   }});
  cases.push_back({"PaletteCapsAreTheCreatorsFlags", Start::Mode, [](Probe& p) {
                     for (DWORD caps : {DWORD{DDPCAPS_8BIT}, DWORD{DDPCAPS_8BIT | DDPCAPS_ALLOW256}}) {
                       IDirectDrawPalette* palette = MakePalette(p, caps);
                       if (!palette) continue;
                       DWORD got = 0;
                       DDCASE_CODE(p, palette->GetCaps(&got), DD_OK);
                       // Equal and not masked: GetCaps must add no flag of its own and drop none
                       // of the creator's.
                       DDCASE_EQ(p, got, caps);
                       // Release returns the references left, so zero shows that creation handed
                       // out exactly one and that GetCaps kept none.
                       DDCASE_EQ(p, palette->Release(), 0);
                     }
                   }});
  cases.push_back({"PaletteGetCapsNeedsAPointer", Start::Mode, [](Probe& p) {
                     IDirectDrawPalette* palette = MakePalette(p);
                     if (!palette) return;
                     DDCASE_CODE(p, palette->GetCaps(nullptr), DDERR_INVALIDPARAMS);
                     palette->Release();
                   }});
  // Entries 0 and 255 after the table and after SetEntries: under DDPCAPS_ALLOW256 the
  // creator's on both sides; without it, the system's black and white whatever the
  // creator gives, while entries 1 and 254 are set as asked.
  for (const bool all : {true, false}) {
    cases.push_back(
        {all ? "PaletteFirstAndLastWithAllow256" : "PaletteFirstAndLastWithoutAllow256", Start::Mode, [all](Probe& p) {
           IDirectDrawPalette* palette =
               MakePalette(p, all ? DWORD{DDPCAPS_8BIT | DDPCAPS_ALLOW256} : DWORD{DDPCAPS_8BIT});
           if (!palette) return;
           // Compares all four fields, peFlags included, so an entry with the right colour but a
           // changed flag byte still fails.
           const auto expect = [&p](const PALETTEENTRY& got, PALETTEENTRY want) {
             DDCASE_EQ(p, got.peRed, want.peRed);
             DDCASE_EQ(p, got.peGreen, want.peGreen);
             DDCASE_EQ(p, got.peBlue, want.peBlue);
             DDCASE_EQ(p, got.peFlags, want.peFlags);
           };
           const PALETTEENTRY black{0, 0, 0, 0}, white{255, 255, 255, 0}, nine{9, 9, 9, 0};
           PALETTEENTRY got[256] = {};
           DDCASE_CODE(p, palette->GetEntries(0, 0, 256, got), DD_OK);
           // The creator's blue of 7 tells the two outcomes apart: entry 0 is (0, 0, 7) if kept
           // and (0, 0, 0) if the system's, and entry 255 is (255, 127, 7) or (255, 255, 255).
           expect(got[0], all ? PALETTEENTRY{0, 0, 7, 0} : black);
           expect(got[1], PALETTEENTRY{1, 0, 7, 0});
           expect(got[254], PALETTEENTRY{254, 127, 7, 0});
           expect(got[255], all ? PALETTEENTRY{255, 127, 7, 0} : white);
           PALETTEENTRY nines[256];
           for (PALETTEENTRY& entry : nines) entry = nine;
           // Two entries from 0, then two from 254: each call covers one end of the table and its
           // neighbour. Without DDPCAPS_ALLOW256 the calls still succeed; the end entry is passed
           // over and the neighbour is set.
           DDCASE_CODE(p, palette->SetEntries(0, 0, 2, nines), DD_OK);
           DDCASE_CODE(p, palette->SetEntries(0, 254, 2, nines), DD_OK);
           // Read back in full, so that the indices below are again the palette's own.
           DDCASE_CODE(p, palette->GetEntries(0, 0, 256, got), DD_OK);
           expect(got[0], all ? nine : black);
           expect(got[1], nine);
           expect(got[254], nine);
           expect(got[255], all ? nine : white);
           // The whole table at once keeps them too.
           DDCASE_CODE(p, palette->SetEntries(0, 0, 256, nines), DD_OK);
           DDCASE_CODE(p, palette->GetEntries(0, 0, 256, got), DD_OK);
           expect(got[0], all ? nine : black);
           // An entry from the middle, which neither of the two short calls touched, shows that
           // the full write took effect.
           expect(got[128], nine);
           expect(got[255], all ? nine : white);
           palette->Release();
         }});
  }
  cases.push_back({"PaletteEntriesAreKeptAndSet", Start::Mode, [](Probe& p) {
                     IDirectDrawPalette* palette = MakePalette(p);
                     if (!palette) return;
                     PALETTEENTRY got[256] = {};
                     DDCASE_CODE(p, palette->GetEntries(0, 0, 256, got), DD_OK);
                     // Entries 5 and 254 lie inside the table, so they hold the creator's values
                     // even without DDPCAPS_ALLOW256.
                     DDCASE_EQ(p, got[5].peRed, 5);
                     DDCASE_EQ(p, got[254].peGreen, 127);
                     PALETTEENTRY white[2] = {{255, 255, 255, 0}, {255, 255, 255, 0}};
                     DDCASE_CODE(p, palette->SetEntries(0, 254, 2, white), DD_OK);
                     // The output starts at got[0] whatever the first entry is: got[0] is entry
                     // 253, got[1] is 254 and got[2] is 255. Entry 253 was not written and must
                     // still have its red of 253.
                     DDCASE_CODE(p, palette->GetEntries(0, 253, 3, got), DD_OK);
                     DDCASE_EQ(p, got[0].peRed, 253);
                     DDCASE_EQ(p, got[1].peBlue, 255);
                     DDCASE_EQ(p, got[2].peGreen, 255);
                     // A count of zero is a valid request and not an error.
                     DDCASE_CODE(p, palette->GetEntries(0, 0, 0, got), DD_OK);
                     palette->Release();
                   }});
  cases.push_back({"PaletteEntriesPastTheTable", Start::Mode, [](Probe& p) {
                     IDirectDrawPalette* palette = MakePalette(p);
                     if (!palette) return;
                     PALETTEENTRY got[4] = {};
                     PALETTEENTRY white[2] = {{255, 255, 255, 0}, {255, 255, 255, 0}};
                     // Starts inside the table, but 255 + 2 = 257 runs past its end, so the whole
                     // call is refused and not cut short.
                     DDCASE_CODE(p, palette->SetEntries(0, 255, 2, white), DDERR_INVALIDPARAMS);
                     // Entry 256 is the first one past the table, so even a single entry is out of
                     // range.
                     DDCASE_CODE(p, palette->GetEntries(0, 256, 1, got), DDERR_INVALIDPARAMS);
                     // In 32 bits 0xFFFFFFFF + 2 wraps round to 1, so a check of the sum alone
                     // would let this through. The start has to be tested too, or the sum taken in
                     // a wider type.
                     DDCASE_CODE(p, palette->GetEntries(0, 0xFFFFFFFFu, 2, got), DDERR_INVALIDPARAMS);
                     palette->Release();
                   }});
  cases.push_back({"PaletteEntriesRefuseFlags", Start::Mode, [](Probe& p) {
                     IDirectDrawPalette* palette = MakePalette(p);
                     if (!palette) return;
                     PALETTEENTRY got[4] = {};
                     // Start, count and buffer are all good, which leaves the flags of 1 as the
                     // only ground for refusal.
                     DDCASE_CODE(p, palette->GetEntries(1, 0, 1, got), DDERR_INVALIDPARAMS);
                     palette->Release();
                   }});
  cases.push_back({"SetEntriesNeedsEntries", Start::Mode, [](Probe& p) {
                     IDirectDrawPalette* palette = MakePalette(p);
                     if (!palette) return;
                     // Entry 0 and a count of 1 are within the table, so the null pointer is what
                     // is refused.
                     DDCASE_CODE(p, palette->SetEntries(0, 0, 1, nullptr), DDERR_INVALIDPARAMS);
                     palette->Release();
                   }});
  cases.push_back({"SetPaletteOnThePrimaryAndBack", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface *primary = nullptr, *back = nullptr;
                     MakeFlippingPrimary(p, &primary, &back);
                     IDirectDrawPalette* palette = MakePalette(p);
                     IDirectDrawPalette* got = nullptr;
                     // A new primary has no palette, and asking for it is an error of its own.
                     DDCASE_CODE(p, primary->GetPalette(&got), DDERR_NOPALETTEATTACHED);
                     DDCASE_CODE(p, primary->SetPalette(palette), DD_OK);
                     DDCASE_CODE(p, primary->GetPalette(&got), DD_OK);
                     // The very same object comes back, not a copy of it.
                     DDCASE_TRUE(p, got == palette);
                     // GetPalette follows COM's rule and adds a reference for the caller, which
                     // has to be given back apart from the one that MakePalette returned.
                     if (got) got->Release();
                     // A null palette detaches the current one, so the surface is back where it
                     // started and the next GetPalette fails as the first one did.
                     DDCASE_CODE(p, primary->SetPalette(nullptr), DD_OK);
                     DDCASE_CODE(p, primary->GetPalette(&got), DDERR_NOPALETTEATTACHED);
                     palette->Release();
                   }});
}

// --- Flip ----------------------------------------------------------------------------------

void AddFlips(std::vector<Case>& cases) {
  cases.push_back({"FlipSwapsThePictures", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface *primary = nullptr, *back = nullptr;
                     MakeFlippingPrimary(p, &primary, &back);
                     // The two buffers get different pictures, so that the exchange can be seen
                     // from both sides.
                     Paint(p, primary, [](int, int) { return uint8_t{0}; });
                     Paint(p, back, Ramp);
                     // A null target means the chain's own back buffer.
                     DDCASE_CODE(p, primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
                     DDCASE_PICTURE(p, primary, Ramp);
                     // The back buffer must now hold the primary's old picture. A flip that merely
                     // copied forward would pass the check above and fail here.
                     DDCASE_PICTURE(p, back, [](int, int) { return uint8_t{0}; });
                   }});
  // Being part of the chain is not enough: the back buffer refuses to flip just as a plain surface
  // does.
  cases.push_back({"OnlyTheFlippingPrimaryFlips", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface *primary = nullptr, *back = nullptr;
                     MakeFlippingPrimary(p, &primary, &back);
                     DDCASE_CODE(p, back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
                     DDCASE_CODE(p, MakeSurface(p, 640, 480)->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
                   }});
  cases.push_back({"FlipTakesItsOwnBackBufferOnly", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface *primary = nullptr, *back = nullptr;
                     MakeFlippingPrimary(p, &primary, &back);
                     // A surface from outside the chain is refused as a target. The next call
                     // names the real back buffer and succeeds, so naming a target is allowed in
                     // itself.
                     DDCASE_CODE(p, primary->Flip(MakeSurface(p, 640, 480), DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
                     DDCASE_CODE(p, primary->Flip(back, DDFLIP_WAIT), DD_OK);
                   }});
  cases.push_back({"FlipWithOrWithoutWaiting", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface *primary = nullptr, *back = nullptr;
                     MakeFlippingPrimary(p, &primary, &back);
                     DDCASE_CODE(p, primary->Flip(nullptr, 0), DD_OK);
                     // Follows straight after another flip and must still succeed, not report that
                     // the earlier one is under way.
                     DDCASE_CODE(p, primary->Flip(nullptr, DDFLIP_DONOTWAIT), DD_OK);
                   }});
  // A context out, or a lock, on either buffer: the flip would move its pixels.
  cases.push_back({"NoFlipWhileADeviceContextIsOut", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface *primary = nullptr, *back = nullptr;
                     MakeFlippingPrimary(p, &primary, &back);
                     // Each buffer in turn holds the context, while Flip is called on the primary
                     // both times. The second round thus shows that a context on the back buffer
                     // blocks the flip as well.
                     for (IDirectDrawSurface* s : {primary, back}) {
                       HDC dc = nullptr;
                       DDCASE_CODE(p, s->GetDC(&dc), DD_OK);
                       DDCASE_CODE(p, primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
                       // Given back before the next round. Otherwise the primary's context would
                       // still block the flip and the back buffer would not be tested on its own.
                       DDCASE_CODE(p, s->ReleaseDC(dc), DD_OK);
                     }
                     DDCASE_CODE(p, primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
                   }});
  cases.push_back({"NoFlipWhileABufferIsLocked", Start::Mode, [](Probe& p) {
                     IDirectDrawSurface *primary = nullptr, *back = nullptr;
                     MakeFlippingPrimary(p, &primary, &back);
                     // The pointers keep their roles across the flips: what changes places is the
                     // pictures, so primary can still be flipped in the second round after the
                     // first one's flip.
                     for (IDirectDrawSurface* buffer : {primary, back}) {
                       DDSURFACEDESC desc{};
                       desc.dwSize = sizeof desc;
                       DDCASE_CODE(p, buffer->Lock(nullptr, &desc, 0, nullptr), DD_OK);
                       DDCASE_CODE(p, primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
                       DDCASE_CODE(p, buffer->Unlock(nullptr), DD_OK);
                       // Flips after each unlock, so each buffer's lock is shown to be the thing
                       // that was in the way.
                       DDCASE_CODE(p, primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
                     }
                   }});
}

// Where the two implementations differ, and why.
const Marked kMarked[] = {
    {"ColourKeyRangeIsKept", nullptr,
     "quib keys a range of indices (DDCKEY_COLORSPACE), as its caps say (DDCKEYCAPS_SRCBLTCLRSPACE); Wine's caps "
     "offer no range, and it refuses one with DDERR_NOCOLORKEYHW"},
    {"LockRefusedEvent", nullptr,
     "quib refuses every flag it does not carry out, DDLOCK_EVENT among them (DDERR_UNSUPPORTED); Wine ignores it"},
    {"LockDescribesThePointer",
     "Lock fills lpSurface, and DDSD_LPSURFACE says that it is valid; Wine's record leaves the flag out", nullptr},
    {"LockedSurfaceRefusesAContext", nullptr,
     "quib hands out one way into the pixels at a time: no device context while they are locked; Wine gives one"},
    {"LockedSurfaceRefusesAFill",
     "a blit into a locked surface is refused as busy (DDERR_SURFACEBUSY), as Wine's copies to and from one are; "
     "Wine's colour fill goes ahead",
     nullptr},
    {"UnlockOfAPointerNoLockGave",
     "Unlock's pointer names the lock that Lock handed out; Wine unlocks whatever pointer it is given", nullptr},
    {"ReleaseDCOfAnotherSurfacesContext",
     "another surface's context is an invalid parameter; Wine gives Direct3D's D3DERR_INVALIDCALL, which no "
     "DirectDraw call documents",
     nullptr},
    {"CreatePaletteRefusesNoEntries", "a palette needs its entries; Wine reads through the null pointer", nullptr},
    {"CreatePaletteRefusesNoOutPointer", "the new palette needs somewhere to go; Wine writes through the null pointer",
     nullptr},
    {"PaletteGetCapsNeedsAPointer", "GetCaps needs somewhere to write; Wine writes through the null pointer", nullptr},
    {"PaletteEntriesPastTheTable",
     "entries past the 256 of the table are an invalid parameter; Wine's SetEntries takes them and its GetEntries "
     "gives Direct3D's D3DERR_INVALIDCALL",
     nullptr},
    {"PaletteEntriesRefuseFlags",
     "GetEntries' flags must be zero (DDERR_INVALIDPARAMS); Wine gives Direct3D's D3DERR_INVALIDCALL", nullptr},
    {"NoFlipWhileADeviceContextIsOut", nullptr,
     "quib refuses to flip while a context draws into either buffer (DDERR_SURFACEBUSY); Wine flips, and the "
     "context then belongs to the other buffer"},
    {"NoFlipWhileABufferIsLocked", nullptr,
     "quib refuses to flip while either buffer is locked (DDERR_SURFACEBUSY); Wine flips under the lock"},
};

}  // namespace

// Appends this group's cases to the list and runs none of them. The marks come last because the
// names in kMarked are those of cases that the calls before it add.
void AddSurfaceCases(std::vector<Case>& cases) {
  AddLocks(cases);
  AddContexts(cases);
  AddKeysAndDescriptions(cases);
  AddPalettes(cases);
  AddFlips(cases);
  MarkCases(cases, kMarked);
}

}  // namespace ddcases
