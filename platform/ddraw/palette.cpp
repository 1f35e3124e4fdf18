// IDirectDrawPalette: 256 colour entries for 8-bit surfaces.
#include <cstring>

#include "ddraw/objects.h"

namespace ddraw {
namespace {

constexpr DWORD kEntries = 256;

// False when entries base .. base + count - 1 do not all exist.
bool InTable(DWORD base, DWORD count) { return uint64_t{base} + count <= kEntries; }

// Only a palette made with DDPCAPS_ALLOW256 gives its creator entries 0 and 255;
// any other keeps them the system's black and white, whatever it is given.
void KeepSystemEntries(DWORD caps, PALETTEENTRY* entries) {
  if (caps & DDPCAPS_ALLOW256) return;
  entries[0] = PALETTEENTRY{0, 0, 0, 0};
  entries[kEntries - 1] = PALETTEENTRY{255, 255, 255, 0};
}

}  // namespace

uint64_t NextPaletteVersion() {
  static uint64_t counter = 0;
  return ++counter;
}

Palette::Palette(DirectDraw* o, DWORD c, const PALETTEENTRY* initial)
    : owner(o), caps(c), version_(NextPaletteVersion()) {
  std::memcpy(entries_, initial, sizeof entries_);
  KeepSystemEntries(caps, entries_);
  Register(this);
}

ULONG Palette::AddRef() { return ++refs_; }

// At 0 the palette is freed at once (a surface it is set on holds a reference).
ULONG Palette::Release() {
  const ULONG left = --refs_;
  if (left == 0) Destroy();
  return left;
}

void Palette::Destroy() {
  owner->Forget(this);
  Unregister(this);
  delete this;
}

// GetCaps: the flags the palette was made with (DDPCAPS_8BIT, DDPCAPS_ALLOW256).
//   DD_OK
//   DDERR_INVALIDPARAMS  for null
HRESULT Palette::GetCaps(LPDWORD lpdwCaps) {
  if (!lpdwCaps) return DDERR_INVALIDPARAMS;
  *lpdwCaps = caps;
  return DD_OK;
}

// GetEntries: copies dwNumEntries entries from dwBase on.
//   DD_OK
//   DDERR_INVALIDPARAMS  for flags other than 0, a null table or entries past the 256th
HRESULT Palette::GetEntries(DWORD dwFlags, DWORD dwBase, DWORD dwNumEntries, LPPALETTEENTRY lpEntries) {
  if (dwFlags != 0 || !lpEntries || !InTable(dwBase, dwNumEntries)) return DDERR_INVALIDPARAMS;
  std::memcpy(lpEntries, entries_ + dwBase, dwNumEntries * sizeof(PALETTEENTRY));
  return DD_OK;
}

// SetEntries: replaces dwCount entries from dwStartingEntry on, but for entries 0 and
// 255 of a palette made without DDPCAPS_ALLOW256; a primary showing the palette shows
// the new colours from its next flip.
//   DD_OK
//   DDERR_INVALIDPARAMS  as GetEntries
HRESULT Palette::SetEntries(DWORD dwFlags, DWORD dwStartingEntry, DWORD dwCount, LPPALETTEENTRY lpEntries) {
  if (dwFlags != 0 || !lpEntries || !InTable(dwStartingEntry, dwCount)) return DDERR_INVALIDPARAMS;
  std::memcpy(entries_ + dwStartingEntry, lpEntries, dwCount * sizeof(PALETTEENTRY));
  KeepSystemEntries(caps, entries_);
  version_ = NextPaletteVersion();
  return DD_OK;
}

}  // namespace ddraw
