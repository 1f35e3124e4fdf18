// The window's own surface, written by the processor. With framebuffer acceleration
// off (set before SDL starts, video/sdl/window_output.cpp) SDL gives the window's
// pixels in the X server's format, shared with it (MIT-SHM), and
// SDL_UpdateWindowSurfaceRects hands the changed rectangles over: no renderer, no
// texture, no GL.
#include <cstdio>
#include <cstring>
#include <string>

#include "video/pixels/palette_lookup.h"
#include "video/pixels/picture_scaler.h"
#include "video/sdl/presenter.h"

namespace video {
namespace {

class SurfacePresenter final : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
  ~SurfacePresenter() override {
    if (staging_) SDL_FreeSurface(staging_);
  }

  const char* Name() const override { return "surface"; }

  // Always known; 0 high while a window manager shrinks it so (the picture is then
  // empty, and not drawn).
  bool DrawableSize(int* width, int* height) override {
    SDL_GetWindowSizeInPixels(window_, width, height);
    return true;
  }

  bool Draw(const Frame& frame, const PixelRect& place) override;
  bool Show() override;
  void ShowBlack() override;
  bool OffersVsync() const override { return false; }
  bool SetVsync(bool on) override { return !on; }
  void Exposed() override { whole_ = true; }
  void Abandon() override {
    window_ = nullptr;
    staging_ = nullptr;
  }

  // The surface of this flip, and the one written into: the window's own when its
  // pixels are 32-bit, otherwise a 32-bit one converted into it when shown. False,
  // with the reason in why_not(), when there is none.
  bool TakeSurface();
  const std::string& why_not() const { return why_not_; }

 private:
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // the window's; SDL makes a new one when the window is resized
  SDL_Surface* staging_ = nullptr;  // 32-bit, for a window of another depth
  SDL_Surface* drawn_ = nullptr;    // surface_ or staging_
  PaletteCache colours_;
  PictureScaler scaler_;
  PixelRect place_{0, 0, 0, 0};
  int surface_w_ = 0, surface_h_ = 0;
  bool whole_ = true;  // the whole surface is shown next, not just the picture
  std::string why_not_;
};

// Why SDL gave the window no surface. A driver with no framebuffer of its own (SDL
// 2.26's Wayland driver) fails without a word when framebuffer acceleration is off:
// the only surface it has is a texture of a renderer SDL would make behind it.
std::string NoSurfaceReason() {
  const char* error = SDL_GetError();
  if (error && *error) return std::string("SDL_GetWindowSurface failed: ") + error;
  const char* driver = SDL_GetCurrentVideoDriver();
  return std::string("SDL's ") + (driver ? driver : "current") +
         " video driver gives a window surface only through a renderer";
}

bool SurfacePresenter::TakeSurface() {
  SDL_ClearError();
  surface_ = SDL_GetWindowSurface(window_);
  if (!surface_) {
    why_not_ = NoSurfaceReason();
    return false;
  }
  if (surface_->w != surface_w_ || surface_->h != surface_h_) {
    surface_w_ = surface_->w;
    surface_h_ = surface_->h;
    whole_ = true;
    if (staging_) SDL_FreeSurface(staging_);
    staging_ = nullptr;
  }
  drawn_ = surface_;
  if (surface_->format->BytesPerPixel != 4) {
    if (!staging_) staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface_w_, surface_h_, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!staging_) {
      why_not_ = std::string("SDL_CreateRGBSurfaceWithFormat failed: ") + SDL_GetError();
      return false;
    }
    drawn_ = staging_;
  }
  return true;
}

bool SurfacePresenter::Draw(const Frame& frame, const PixelRect& place) {
  if (!TakeSurface()) {
    std::fprintf(stderr, "quib: %s\n", why_not_.c_str());
    return false;
  }
  if (SDL_MUSTLOCK(drawn_) && !SdlOk(SDL_LockSurface(drawn_), "SDL_LockSurface")) return false;
  if (whole_ || !(place == place_)) {
    // The bars: everything but the picture, which is drawn over at once.
    SDL_FillRect(drawn_, nullptr, SDL_MapRGB(drawn_->format, 0, 0, 0));
    whole_ = true;
  }
  place_ = place;
  // The palette in the surface's own pixel format, alpha opaque where it has one.
  const SDL_PixelFormat* format = drawn_->format;
  const uint32_t* colours =
      colours_.Colours(frame.palette, frame.palette_version, format->format,
                       [format](uint8_t r, uint8_t g, uint8_t b) { return SDL_MapRGB(format, r, g, b); });
  scaler_.Draw({frame.pixels, frame.pitch, frame.width, frame.height}, colours, place,
               {static_cast<uint8_t*>(drawn_->pixels), drawn_->pitch, drawn_->w, drawn_->h});
  if (SDL_MUSTLOCK(drawn_)) SDL_UnlockSurface(drawn_);
  if (drawn_ != surface_) {
    SDL_Rect changed{0, 0, surface_w_, surface_h_};
    if (!whole_) changed = {place.x, place.y, place.w, place.h};
    if (!SdlOk(SDL_BlitSurface(drawn_, &changed, surface_, &changed), "SDL_BlitSurface")) return false;
  }
  return true;
}

bool SurfacePresenter::Show() {
  if (whole_) {
    whole_ = false;
    return SdlOk(SDL_UpdateWindowSurface(window_), "SDL_UpdateWindowSurface");
  }
  const SDL_Rect picture{place_.x, place_.y, place_.w, place_.h};
  return SdlOk(SDL_UpdateWindowSurfaceRects(window_, &picture, 1), "SDL_UpdateWindowSurfaceRects");
}

void SurfacePresenter::ShowBlack() {
  if (!TakeSurface()) return;
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  SdlOk(SDL_UpdateWindowSurface(window_), "SDL_UpdateWindowSurface");
  whole_ = true;  // the first flip's bars are drawn again, to be sure
}

}  // namespace

std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window, std::string* why_not) {
  auto presenter = std::make_unique<SurfacePresenter>(window);
  if (presenter->TakeSurface()) return presenter;
  if (why_not) {
    *why_not = presenter->why_not();
  } else {
    std::fprintf(stderr, "quib: %s\n", presenter->why_not().c_str());
  }
  return nullptr;
}

}  // namespace video
