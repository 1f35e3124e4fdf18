// A surface that stands in for a real one: every call is forwarded to the real
// surface, and each Blt and BltFast is written to a log shared by all recording
// surfaces, so tests see which copies were made, in which order, and what they did.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <ddraw.h>

namespace testing_support {

struct SurfaceCall {
  enum class Method { Blt, BltFast };
  std::string surface;  // the name of the recording surface called
  Method method = Method::Blt;
  std::optional<RECT> dest;  // Blt: the destination rectangle, when given
  std::string source;        // the source's name; "" for none, "?" for one not recorded
  std::optional<RECT> source_rect;
  DWORD flags = 0;
  std::optional<DDBLTFX> fx;  // Blt: a copy of the effects record, when given
  DWORD x = 0;                // BltFast: the destination point
  DWORD y = 0;
  HRESULT result = DD_OK;
};

class RecordingSurface final : public IDirectDrawSurface {
 public:
  // Forwards to real (which must outlive this) and writes its calls to log.
  RecordingSurface(std::string name, IDirectDrawSurface* real, std::vector<SurfaceCall>* log);
  ~RecordingSurface();
  RecordingSurface(const RecordingSurface&) = delete;
  RecordingSurface& operator=(const RecordingSurface&) = delete;

  IDirectDrawSurface* real() const { return real_; }

  ULONG WINAPI AddRef() override;
  ULONG WINAPI Release() override;
  HRESULT WINAPI Blt(LPRECT dest, LPDIRECTDRAWSURFACE source, LPRECT source_rect, DWORD flags, LPDDBLTFX fx) override;
  HRESULT WINAPI BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE source, LPRECT source_rect, DWORD flags) override;
  HRESULT WINAPI Flip(LPDIRECTDRAWSURFACE target, DWORD flags) override;
  HRESULT WINAPI GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* attached) override;
  HRESULT WINAPI GetCaps(LPDDSCAPS caps) override;
  HRESULT WINAPI GetColorKey(DWORD flags, LPDDCOLORKEY key) override;
  HRESULT WINAPI GetDC(HDC* dc) override;
  HRESULT WINAPI GetPalette(LPDIRECTDRAWPALETTE* palette) override;
  HRESULT WINAPI GetSurfaceDesc(LPDDSURFACEDESC desc) override;
  HRESULT WINAPI IsLost() override;
  HRESULT WINAPI Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override;
  HRESULT WINAPI ReleaseDC(HDC dc) override;
  HRESULT WINAPI Restore() override;
  HRESULT WINAPI SetColorKey(DWORD flags, LPDDCOLORKEY key) override;
  HRESULT WINAPI SetPalette(LPDIRECTDRAWPALETTE palette) override;
  HRESULT WINAPI Unlock(LPVOID data) override;

 private:
  // The real surface behind a recording one, and the name it is logged under.
  static IDirectDrawSurface* Unwrap(IDirectDrawSurface* surface, std::string* name);
  // A log entry for a call on this surface, before its result is known.
  SurfaceCall NewCall(SurfaceCall::Method method, const RECT* source_rect, DWORD flags) const;

  std::string name_;
  IDirectDrawSurface* real_;
  std::vector<SurfaceCall>* log_;
};

}  // namespace testing_support
