// The Wayland compositor going away under SDL's Wayland driver. SDL takes a failed
// dispatch as a quit (SDL_QUIT) and says nothing more: the loss would pass for a
// close, ending with status 0. The window output asks here, on each quit, whether the
// connection is what ended.
#pragma once

struct SDL_Window;

namespace video {

// Notes the window's Wayland connection; nothing when SDL drives no Wayland window.
void WatchWaylandConnection(SDL_Window* window);
// The window is about to be destroyed by quib itself.
void ForgetWaylandConnection();
// True once the watched connection has failed (the compositor closed it, or ended it
// with a protocol error); the first time, says so once on standard error. From then
// on nothing may call SDL's video functions again.
bool TakeWaylandConnectionLost();
// True from then on.
bool WaylandConnectionLost();

}  // namespace video
