// The checks and surface helpers the DirectDraw cases share, over the published
// calls alone, and the one list of cases.
#include "ddraw_cases/case.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "ddraw_cases/descriptions.h"

namespace ddcases {

namespace {

// Runs a case against its Probe and reports each difference through Fail, so a failed check does
// not end the case. Only a missing surface does: MakeSurface and MakeFlippingPrimary throw Stop,
// and RunCase turns that into one last failure. Paint and ExpectPicture reach pixels through the
// same locked row walk, one byte to a pixel. The list of cases is built once, from the three
// tables in a fixed order, and then shared read-only.
struct NamedCode {
  HRESULT code;
  const char* name;
};

// Every code a case expects or an implementation is known to give.
const NamedCode kCodes[] = {
    {DD_OK, "DD_OK"},
    {DDERR_CANTCREATEDC, "DDERR_CANTCREATEDC"},
    {DDERR_COLORKEYNOTSET, "DDERR_COLORKEYNOTSET"},
    {DDERR_DCALREADYCREATED, "DDERR_DCALREADYCREATED"},
    {DDERR_EXCLUSIVEMODEALREADYSET, "DDERR_EXCLUSIVEMODEALREADYSET"},
    {DDERR_GENERIC, "DDERR_GENERIC"},
    {DDERR_INVALIDCAPS, "DDERR_INVALIDCAPS"},
    {DDERR_INVALIDMODE, "DDERR_INVALIDMODE"},
    {DDERR_INVALIDOBJECT, "DDERR_INVALIDOBJECT"},
    {DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS"},
    {DDERR_INVALIDPIXELFORMAT, "DDERR_INVALIDPIXELFORMAT"},
    {DDERR_INVALIDRECT, "DDERR_INVALIDRECT"},
    {DDERR_NOCOLORKEY, "DDERR_NOCOLORKEY"},
    {DDERR_NOCOOPERATIVELEVELSET, "DDERR_NOCOOPERATIVELEVELSET"},
    {DDERR_NODC, "DDERR_NODC"},
    {DDERR_NOEXCLUSIVEMODE, "DDERR_NOEXCLUSIVEMODE"},
    {DDERR_NOPALETTEATTACHED, "DDERR_NOPALETTEATTACHED"},
    {DDERR_NOTFLIPPABLE, "DDERR_NOTFLIPPABLE"},
    {DDERR_NOTFOUND, "DDERR_NOTFOUND"},
    {DDERR_NOTLOCKED, "DDERR_NOTLOCKED"},
    {DDERR_NOTPALETTIZED, "DDERR_NOTPALETTIZED"},
    {DDERR_OUTOFMEMORY, "DDERR_OUTOFMEMORY"},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "DDERR_PRIMARYSURFACEALREADYEXISTS"},
    {DDERR_SURFACEBUSY, "DDERR_SURFACEBUSY"},
    {DDERR_SURFACELOST, "DDERR_SURFACELOST"},
    {DDERR_UNSUPPORTED, "DDERR_UNSUPPORTED"},
    {DDERR_WASSTILLDRAWING, "DDERR_WASSTILLDRAWING"},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
    {E_FAIL, "E_FAIL"},
    {E_INVALIDARG, "E_INVALIDARG"},
    {E_NOINTERFACE, "E_NOINTERFACE"},
    {E_NOTIMPL, "E_NOTIMPL"},
    {E_POINTER, "E_POINTER"},
    // Direct3D's "invalid call", which no DirectDraw call documents, but Wine gives.
    {static_cast<HRESULT>(0x8876086cu), "D3DERR_INVALIDCALL"},
    {static_cast<HRESULT>(0x887600dcu), "DDERR_NOCOLORKEYHW"},
};

}  // namespace

// The first entry that matches wins, and an unlisted code falls through to hexadecimal. The cast
// through DWORD keeps a negative HRESULT to eight digits where unsigned long is wider, so the text
// needs 11 of the 16 bytes with its terminator.
std::string CodeName(HRESULT code) {
  for (const NamedCode& known : kCodes)
    if (known.code == code) return known.name;
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lx", static_cast<unsigned long>(static_cast<DWORD>(code)));
  return hex;
}

// The match is exact: a success code other than the wanted one is a difference too.
void ExpectCode(Probe& p, int line, const char* call, HRESULT got, HRESULT want) {
  if (got != want) p.Fail(line, std::string(call) + " gives " + CodeName(got) + ", expected " + CodeName(want));
}

void ExpectValue(Probe& p, int line, const char* what, long long got, long long want) {
  if (got != want)
    p.Fail(line, std::string(what) + " is " + std::to_string(got) + ", expected " + std::to_string(want));
}

void ExpectTrue(Probe& p, int line, const char* what, bool holds) {
  if (!holds) p.Fail(line, std::string(what) + " does not hold");
}

// The sum wraps at 256: Ramp(0, 0) is 1, and Ramp(8, 8) is 305, stored as 49. As 7 is odd, a row
// repeats only after 256 pixels.
uint8_t Ramp(int x, int y) { return static_cast<uint8_t>(x * 7 + y * 31 + 1); }

IDirectDrawSurface* MakeSurface(Probe& p, int width, int height, int key_low, int key_high) {
  DDSURFACEDESC desc = OffscreenDesc(width, height, key_low, key_high);
  IDirectDrawSurface* surface = nullptr;
  DDCASE_CODE(p, p.dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
  // A wrong code alone is only reported; it is the null pointer that stops the case.
  if (!surface) throw Stop{};
  return surface;
}

// Both outputs are cleared first, so a refused call leaves null for the tests below. The caller
// gets the back buffer without a reference of its own and must not release it.
void MakeFlippingPrimary(Probe& p, IDirectDrawSurface** primary, IDirectDrawSurface** back) {
  DDSURFACEDESC desc = FlippingPrimaryDesc();
  *primary = *back = nullptr;
  DDCASE_CODE(p, p.dd->CreateSurface(&desc, primary, nullptr), DD_OK);
  if (!*primary) throw Stop{};
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  DDCASE_CODE(p, (*primary)->GetAttachedSurface(&caps, back), DD_OK);
  if (!*back) throw Stop{};
  // The chain holds the back buffer; the case's own reference goes at once, as the
  // object's release frees the chain either way.
  (*back)->Release();
}

namespace {

// Calls visit(row, y) for each row of the locked surface; false if the lock failed.
template <class Visit>
bool ForEachRow(Probe& p, int line, IDirectDrawSurface* surface, Visit visit) {
  // A null surface becomes a failure at the caller's line, not a crash in Lock.
  if (!surface) {
    p.Fail(line, "no surface");
    return false;
  }
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  // The null rectangle locks the whole surface, and DDLOCK_WAIT waits out a blit in progress where
  // Lock would otherwise give DDERR_WASSTILLDRAWING.
  const HRESULT locked = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  if (locked != DD_OK) {
    p.Fail(line, "Lock gives " + CodeName(locked));
    return false;
  }
  // Rows are lPitch bytes apart, which may be more than the width: with a pitch of 16, row 2
  // starts at byte 32 even if only 8 pixels are visible.
  auto* first = static_cast<uint8_t*>(desc.lpSurface);
  for (DWORD y = 0; y < desc.dwHeight; ++y)
    visit(first + static_cast<ptrdiff_t>(y) * desc.lPitch, static_cast<int>(y), static_cast<int>(desc.dwWidth));
  surface->Unlock(nullptr);
  return true;
}

}  // namespace

// A failed lock is told with this function's line, as Paint takes none from the case.
void Paint(Probe& p, IDirectDrawSurface* surface, const PixelFunction& picture) {
  ForEachRow(p, __LINE__, surface, [&](uint8_t* row, int y, int width) {
    for (int x = 0; x < width; ++x) row[x] = picture(x, y);
  });
}

void ExpectPicture(Probe& p, int line, IDirectDrawSurface* surface, const PixelFunction& expected) {
  // Counted over the whole picture, not per row: after three differences the remaining rows are
  // still visited, but no pixel in them is compared.
  int wrong = 0;
  ForEachRow(p, line, surface, [&](uint8_t* row, int y, int width) {
    for (int x = 0; x < width && wrong < 3; ++x) {
      const int got = row[x], want = expected(x, y);
      if (got == want) continue;
      p.Fail(line, "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got) +
                       ", expected " + std::to_string(want));
      ++wrong;
    }
  });
}

// Both reasons are overwritten, nulls included, so a second mark on one case would replace the
// first.
void MarkCase(std::vector<Case>& cases, const Marked& mark) {
  for (Case& c : cases) {
    if (c.name != mark.name) continue;
    c.wine = mark.wine;
    c.quib = mark.quib;
    return;
  }
  std::fprintf(stderr, "tests/ddraw_cases: a mark names no case: %s\n", mark.name);
  std::abort();
}

void RunCase(Probe& p, const Case& c) {
  try {
    // The cooperative level comes first because the mode change needs exclusive mode. If either
    // call fails, that is reported and the case still runs.
    if (c.start == Start::Mode) {
      DDCASE_CODE(p, p.dd->SetCooperativeLevel(p.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
      DDCASE_CODE(p, p.dd->SetDisplayMode(640, 480, 8), DD_OK);
    }
    c.run(p);
  } catch (const Stop&) {
    p.Fail(0, "stopped: a surface the case needs was refused");
  }
}

const std::vector<Case>& AllCases() {
  // Built on the first call; the tables must set their marks before returning, since the list is
  // const from here on.
  static const std::vector<Case> cases = [] {
    std::vector<Case> all;
    AddBltCases(all);
    AddSurfaceCases(all);
    AddObjectCases(all);
    return all;
  }();
  return cases;
}

}  // namespace ddcases
