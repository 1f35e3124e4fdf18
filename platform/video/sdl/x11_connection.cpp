#include "video/sdl/x11_connection.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <atomic>
#include <cstdio>

namespace video {
namespace {

std::atomic<bool> connection_lost{false};

// Xlib calls this when the connection fails; what it returns is not looked at.
int OnIOError(Display*) {
  if (!connection_lost.exchange(true)) std::fprintf(stderr, "quib: the connection to the X server was lost\n");
  return 0;
}

// Returning from here, rather than exiting, lets Xlib fail the call that noticed.
void OnIOErrorExit(Display*, void*) {}

using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
using SetIOErrorExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);

}  // namespace

void WatchX11Connection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // SDL loads Xlib itself; its functions are found the same way, so the build
  // needs no X11 library of its own.
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib) return;
  auto set_handler = reinterpret_cast<SetIOErrorHandler>(SDL_LoadFunction(xlib, "XSetIOErrorHandler"));
  auto set_exit_handler = reinterpret_cast<SetIOErrorExitHandler>(SDL_LoadFunction(xlib, "XSetIOErrorExitHandler"));
  if (!set_handler || !set_exit_handler) return;  // an Xlib older than 1.7: its exit stays
  set_handler(OnIOError);
  set_exit_handler(info.info.x11.display, OnIOErrorExit, nullptr);
}

bool X11ConnectionLost() { return connection_lost.load(); }

}  // namespace video
