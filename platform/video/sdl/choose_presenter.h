// Which presenter a new window gets (QUIB_PRESENT): gpu and surface as asked, falling
// back to the other when that can't be had; auto takes the renderer only when it is
// a real GPU. On a machine with no GPU device at all that is known without making a
// renderer (which on Mesa's llvmpipe costs some 70 ms and 75 MB that stay mapped);
// otherwise the renderer is made and asked, and let go again if it is software.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "settings/settings.h"
#include "video/sdl/presenter.h"

namespace video {

// The presenter for the window; null when neither can be had. *said is the start-up
// line's reason ("auto: no GPU device was found"); empty when it is what was asked
// for and there is nothing to say.
std::unique_ptr<Presenter> ChoosePresenter(SDL_Window* window, settings::Present wanted, bool vsync, std::string* said);

}  // namespace video
