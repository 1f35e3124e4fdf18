// SDL's renderer: the path for a real GPU. A whole multiple is the frame's lookup in
// a streaming texture of the mode's size, copied with nearest-neighbour sampling
// into the picture; a fit is scaled by area by the processor into a streaming
// texture of the picture's size (no extra target texture, no second pass on the
// GPU), copied one to one, so it is the surface presenter's picture to the byte.
#include <cstdio>

#include "video/pixels/palette_lookup.h"
#include "video/pixels/picture_scaler.h"
#include "video/sdl/presenter.h"
#include "video/sdl/renderer_probe.h"

namespace video {
namespace {

class RendererPresenter final : public Presenter {
 public:
  RendererPresenter(SDL_Renderer* renderer, const SDL_RendererInfo& info) : renderer_(renderer), info_(info) {}
  ~RendererPresenter() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
  }

  const char* Name() const override { return "gpu"; }

  bool DrawableSize(int* width, int* height) override {
    return SdlOk(SDL_GetRendererOutputSize(renderer_, width, height), "SDL_GetRendererOutputSize");
  }

  bool Draw(const Frame& frame, const PixelRect& place) override;
  bool Show() override;
  void ShowBlack() override {
    if (SdlOk(SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255), "SDL_SetRenderDrawColor") &&
        SdlOk(SDL_RenderClear(renderer_), "SDL_RenderClear")) {
      SDL_RenderPresent(renderer_);
    }
  }
  bool OffersVsync() const override { return (info_.flags & SDL_RENDERER_PRESENTVSYNC) != 0; }
  bool SetVsync(bool on) override { return SdlOk(SDL_RenderSetVSync(renderer_, on ? 1 : 0), "SDL_RenderSetVSync"); }
  void Exposed() override {}  // every present draws everything
  void Abandon() override {
    texture_ = nullptr;
    renderer_ = nullptr;
  }

 private:
  bool Texture(int width, int height);

  SDL_Renderer* renderer_;
  SDL_RendererInfo info_;
  SDL_Texture* texture_ = nullptr;  // the mode's size, or the fit picture's
  int texture_w_ = 0, texture_h_ = 0;
  PaletteCache lookup_;  // in the texture's format, ARGB8888
  PictureScaler scaler_;
  PixelRect place_{0, 0, 0, 0};
  SDL_Rect bars_[4] = {};
  int bar_count_ = 0;
};

bool RendererPresenter::Texture(int width, int height) {
  if (texture_ && width == texture_w_ && height == texture_h_) return true;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture_) {
    SdlComplain("SDL_CreateTexture");
    return false;
  }
  texture_w_ = width;
  texture_h_ = height;
  return SdlOk(SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest), "SDL_SetTextureScaleMode");
}

bool RendererPresenter::Draw(const Frame& frame, const PixelRect& place) {
  const uint32_t* lookup = lookup_.Argb(frame.palette, frame.palette_version);
  // A whole multiple (or a picture too large for a texture) is scaled by the GPU.
  const bool whole =
      place.w % frame.width == 0 && place.h % frame.height == 0 && place.w / frame.width == place.h / frame.height;
  const bool fits = (info_.max_texture_width == 0 || place.w <= info_.max_texture_width) &&
                    (info_.max_texture_height == 0 || place.h <= info_.max_texture_height);
  const bool by_gpu = whole || !fits;
  if (!Texture(by_gpu ? frame.width : place.w, by_gpu ? frame.height : place.h)) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (!SdlOk(SDL_LockTexture(texture_, nullptr, &pixels, &pitch), "SDL_LockTexture")) return false;
  scaler_.Draw({frame.pixels, frame.pitch, frame.width, frame.height}, lookup, {0, 0, texture_w_, texture_h_},
               {static_cast<uint8_t*>(pixels), pitch, texture_w_, texture_h_});
  SDL_UnlockTexture(texture_);
  if (!(place == place_)) {
    int out_w = 0, out_h = 0;
    if (!DrawableSize(&out_w, &out_h)) return false;
    PixelRect bars[4];
    bar_count_ = BarRects(place, out_w, out_h, bars);
    for (int i = 0; i < bar_count_; ++i) bars_[i] = {bars[i].x, bars[i].y, bars[i].w, bars[i].h};
    place_ = place;
  }
  return true;
}

// The back buffer is undefined after a present, so the bars are filled every time:
// beside the picture, never under it.
bool RendererPresenter::Show() {
  if (!SdlOk(SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255), "SDL_SetRenderDrawColor")) return false;
  if (bar_count_ > 0 && !SdlOk(SDL_RenderFillRects(renderer_, bars_, bar_count_), "SDL_RenderFillRects")) return false;
  const SDL_Rect target{place_.x, place_.y, place_.w, place_.h};
  if (!SdlOk(SDL_RenderCopy(renderer_, texture_, nullptr, &target), "SDL_RenderCopy")) return false;
  SDL_RenderPresent(renderer_);
  return true;
}

}  // namespace

std::unique_ptr<Presenter> MakeRendererPresenter(SDL_Window* window, bool vsync, std::string* describe,
                                                 bool* software) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (!renderer) {
    SdlComplain("SDL_CreateRenderer");
    return nullptr;
  }
  SDL_RendererInfo info;
  if (!SdlOk(SDL_GetRendererInfo(renderer, &info), "SDL_GetRendererInfo")) {
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  *describe = DescribeRenderer(info, software);
  return std::make_unique<RendererPresenter>(renderer, info);
}

bool SdlOk(int result, const char* call) {
  if (result >= 0) return true;
  SdlComplain(call);
  return false;
}

// Some SDL calls fail without setting an error; the line still says something.
void SdlComplain(const char* call) {
  const char* error = SDL_GetError();
  std::fprintf(stderr, "quib: %s failed: %s\n", call, error && *error ? error : "SDL gave no reason");
}

}  // namespace video
