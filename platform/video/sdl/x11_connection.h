// The X server going away. Xlib's default answer is exit() from inside whichever
// call noticed, deep in the renderer, and the exit handlers then tear the renderer
// down under itself and crash. Instead the loss is noted, the calls return, and the
// window output fails its flips with DDERR_SURFACELOST and leaves SDL alone.
#pragma once

struct SDL_Window;

namespace video {

// Watches the X connection the window is on; nothing when SDL drives no X11 window.
void WatchX11Connection(SDL_Window* window);
// True once the connection to the X server was lost.
bool X11ConnectionLost();

}  // namespace video
