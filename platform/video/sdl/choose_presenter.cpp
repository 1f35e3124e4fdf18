// QUIB_PRESENT's choice between the renderer and the window's surface.
#include "video/sdl/choose_presenter.h"

#include "video/sdl/guard/gl_limits.h"
#include "video/sdl/renderer_probe.h"

namespace video {
namespace {

std::unique_ptr<Presenter> Renderer(SDL_Window* window, bool vsync, std::string* describe, bool* software) {
  *software = false;
  const std::string ruled_out = LimitsRuleOutGl();
  if (!ruled_out.empty()) {
    *describe = "the GL driver is not loaded under " + ruled_out;
    return nullptr;
  }
  return MakeRendererPresenter(window, vsync, describe, software);
}

// What asking for the renderer came to, for the start-up line.
std::string RendererSaid(bool made, const std::string& renderer) {
  return made || !renderer.empty() ? renderer : "no renderer can be made";
}

// The request as the user wrote it ("--present=gpu", "FILE:LINE: present = gpu").
std::string Asked(const char* value) {
  const std::string named = settings::Named(settings::Current(), "present");
  return named.empty() ? std::string("present = ") + value : named;
}

}  // namespace

std::unique_ptr<Presenter> ChoosePresenter(SDL_Window* window, settings::Present wanted, bool vsync,
                                           std::string* said) {
  std::string renderer;
  std::string no_surface;  // why the window has no surface, when it has none
  bool software = false;
  std::unique_ptr<Presenter> presenter;
  switch (wanted) {
    case settings::Present::Surface:
      presenter = MakeSurfacePresenter(window, &no_surface);
      *said = Asked("surface");
      if (presenter) {
        said->clear();  // as asked: nothing to say
        return presenter;
      }
      presenter = Renderer(window, vsync, &renderer, &software);
      *said += ", but the window has no surface (" + no_surface + "); " + RendererSaid(presenter != nullptr, renderer);
      return presenter;
    case settings::Present::Gpu:
      presenter = Renderer(window, vsync, &renderer, &software);
      if (presenter) {
        // As asked; a software rasteriser is worth a word.
        *said = software ? Asked("gpu") + ": " + renderer + ", a software rasteriser" : "";
        return presenter;
      }
      *said = Asked("gpu") + ", but " + RendererSaid(false, renderer);
      presenter = MakeSurfacePresenter(window, &no_surface);
      if (!presenter) *said += ", and the window has no surface (" + no_surface + ")";
      return presenter;
    case settings::Present::Auto: break;
  }
  if (!GpuDevicePresent()) {
    *said = "auto: no GPU device was found";
  } else {
    presenter = Renderer(window, vsync, &renderer, &software);
    if (presenter && !software) {
      *said = "auto: " + renderer;
      return presenter;
    }
    *said = presenter          ? "auto: " + renderer + " is a software rasteriser"
            : renderer.empty() ? "auto: no renderer can be made"
                               : "auto: " + renderer;
    presenter.reset();
  }
  presenter = MakeSurfacePresenter(window, &no_surface);
  if (presenter) return presenter;
  presenter = Renderer(window, vsync, &renderer, &software);
  *said += ", and the window has no surface (" + no_surface + "); " + RendererSaid(presenter != nullptr, renderer);
  return presenter;
}

}  // namespace video
