/*
 * Puts a named, logging layer between a caller and a real DirectDraw surface. A recording surface
 * is in the Live map under its own address from construction to destruction, and Blt, BltFast and
 * Flip use that map to swap a recording pointer for the real one before they forward. Blt and
 * BltFast also start an entry with NewCall, add their own arguments, and append it to the shared
 * log once the real surface has answered. The remaining surface operations pass arguments and
 * results through unlogged.
 */
#include "recording/recording_surface.h"

#include <map>

namespace testing_support {
namespace {

// Keyed by the interface pointer a caller would pass, so Unwrap can recognise a recording surface
// without casting a pointer that may belong to another implementation.
std::map<const IDirectDrawSurface*, RecordingSurface*>& Live() {
  static std::map<const IDirectDrawSurface*, RecordingSurface*> live;
  return live;
}

// The log keeps values, not pointers, so an entry stays readable after the caller's rectangle or
// effects record is gone.
template <typename T>
std::optional<T> Copied(const T* value) {
  return value ? std::optional<T>(*value) : std::nullopt;
}

}  // namespace

RecordingSurface::RecordingSurface(std::string name, IDirectDrawSurface* real, std::vector<SurfaceCall>* log)
    : name_(std::move(name)), real_(real), log_(log) {
  Live()[this] = this;
}

RecordingSurface::~RecordingSurface() { Live().erase(this); }

IDirectDrawSurface* RecordingSurface::Unwrap(IDirectDrawSurface* surface, std::string* name) {
  if (!surface) {
    name->clear();
    return nullptr;
  }
  // A surface not in the map is passed on as it stands and logged as "?", which keeps it distinct
  // from no source at all, logged as an empty name.
  auto found = Live().find(surface);
  if (found == Live().end()) {
    name->assign(1, '?');
    return surface;
  }
  *name = found->second->name_;
  return found->second->real_;
}

SurfaceCall RecordingSurface::NewCall(SurfaceCall::Method method, const RECT* source_rect, DWORD flags) const {
  SurfaceCall call;
  call.surface = name_;
  call.method = method;
  call.source_rect = Copied(source_rect);
  call.flags = flags;
  return call;
}

// The stand-in's own life is the test's; the real surface's count is left alone.
ULONG WINAPI RecordingSurface::AddRef() { return 1; }
ULONG WINAPI RecordingSurface::Release() { return 1; }

HRESULT WINAPI RecordingSurface::Blt(LPRECT dest, LPDIRECTDRAWSURFACE source, LPRECT source_rect, DWORD flags,
                                     LPDDBLTFX fx) {
  SurfaceCall call = NewCall(SurfaceCall::Method::Blt, source_rect, flags);
  call.dest = Copied(dest);
  call.fx = Copied(fx);
  // The arguments are copied before the real call and the entry is appended after it, so the log
  // holds what was asked for together with the result, failures included.
  IDirectDrawSurface* real_source = Unwrap(source, &call.source);
  call.result = real_->Blt(dest, real_source, source_rect, flags, fx);
  log_->push_back(call);
  return call.result;
}

HRESULT WINAPI RecordingSurface::BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE source, LPRECT source_rect,
                                         DWORD flags) {
  SurfaceCall call = NewCall(SurfaceCall::Method::BltFast, source_rect, flags);
  call.x = x;
  call.y = y;
  IDirectDrawSurface* real_source = Unwrap(source, &call.source);
  call.result = real_->BltFast(x, y, real_source, source_rect, flags);
  log_->push_back(call);
  return call.result;
}

HRESULT WINAPI RecordingSurface::Flip(LPDIRECTDRAWSURFACE target, DWORD flags) {
  // Unwrap needs somewhere to put the name, but flips are not logged.
  std::string unused;
  return real_->Flip(Unwrap(target, &unused), flags);
}
HRESULT WINAPI RecordingSurface::GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* attached) {
  return real_->GetAttachedSurface(caps, attached);
}
HRESULT WINAPI RecordingSurface::GetCaps(LPDDSCAPS caps) { return real_->GetCaps(caps); }
HRESULT WINAPI RecordingSurface::GetColorKey(DWORD flags, LPDDCOLORKEY key) { return real_->GetColorKey(flags, key); }
HRESULT WINAPI RecordingSurface::GetDC(HDC* dc) { return real_->GetDC(dc); }
HRESULT WINAPI RecordingSurface::GetPalette(LPDIRECTDRAWPALETTE* palette) { return real_->GetPalette(palette); }
HRESULT WINAPI RecordingSurface::GetSurfaceDesc(LPDDSURFACEDESC desc) { return real_->GetSurfaceDesc(desc); }
HRESULT WINAPI RecordingSurface::IsLost() { return real_->IsLost(); }
HRESULT WINAPI RecordingSurface::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) {
  return real_->Lock(rect, desc, flags, event);
}
HRESULT WINAPI RecordingSurface::ReleaseDC(HDC dc) { return real_->ReleaseDC(dc); }
HRESULT WINAPI RecordingSurface::Restore() { return real_->Restore(); }
HRESULT WINAPI RecordingSurface::SetColorKey(DWORD flags, LPDDCOLORKEY key) { return real_->SetColorKey(flags, key); }
HRESULT WINAPI RecordingSurface::SetPalette(LPDIRECTDRAWPALETTE palette) { return real_->SetPalette(palette); }
HRESULT WINAPI RecordingSurface::Unlock(LPVOID data) { return real_->Unlock(data); }

}  // namespace testing_support
