// How the window shows a flip, behind one interface so the window output need not
// know which (video/sdl/choose_presenter.h picks one when the window is made):
//  - the surface presenter writes the picture with the processor straight into the
//    window's own surface, the palette lookup and the scaling in one pass
//    (video/picture_scaler.h), and hands it to the window system: nothing else
//    touches a pixel, which is the cheapest there is on a software rasteriser;
//  - the renderer presenter keeps SDL's accelerated renderer: the lookup into a
//    streaming texture of the mode's size, which the GPU scales with nearest
//    neighbour to a whole multiple; for a fit the processor scales by area into a
//    texture of the picture's size instead, copied one to one, so both presenters
//    show the same picture.
// Both clear the black bars only when the drawable's size or the picture's place
// changed (the renderer's back buffers are lost at every present, so it fills the
// bars beside the picture, never under it).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "video/output.h"
#include "video/pixels/scaling.h"

namespace video {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // "surface" or "gpu", as QUIB_PRESENT names them.
  virtual const char* Name() const = 0;
  // The drawable's size in real pixels (HiDPI included). False when it can't be had.
  virtual bool DrawableSize(int* width, int* height) = 0;
  // Draws the frame into place, a rectangle of the drawable (never empty), and black
  // around it where that has changed. False (the call that failed said on standard
  // error) when the window can no longer be drawn into.
  virtual bool Draw(const Frame& frame, const PixelRect& place) = 0;
  // Shows what Draw drew; again for every host refresh the pacer asks for.
  virtual bool Show() = 0;
  // Black everywhere, shown: before the first flip.
  virtual void ShowBlack() = 0;
  // Whether presents can wait for the host's refresh, and asking them to.
  virtual bool OffersVsync() const = 0;
  virtual bool SetVsync(bool on) = 0;
  // The window system lost the window's contents (it was covered, or shown again).
  virtual void Exposed() = 0;
  // The X server is gone: forget every SDL object without calling SDL.
  virtual void Abandon() = 0;
};

// A presenter writing into the window's surface; null when the window has no surface
// to give, with the reason in *why_not (on standard error without it).
std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window, std::string* why_not = nullptr);
// A presenter through SDL's renderer (vsync: ask presents to wait for the refresh);
// null when no renderer can be made. *describe says which renderer, and on OpenGL
// which GL renderer, and *software whether that is a software rasteriser.
std::unique_ptr<Presenter> MakeRendererPresenter(SDL_Window* window, bool vsync, std::string* describe, bool* software);

// SDL calls that return a negative number on failure say so on standard error.
bool SdlOk(int result, const char* call);
void SdlComplain(const char* call);

}  // namespace video
