// Whether the connection under SDL's Wayland window has failed.
#include "video/sdl/guard/wayland_connection.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <poll.h>

#include <cstdio>

namespace video {
namespace {

// libwayland-client's, taken from the library SDL itself loaded: no header of it here.
using GetError = int (*)(void*);
using GetFd = int (*)(void*);

void* display = nullptr;  // the watched window's wl_display
GetError get_error = nullptr;
GetFd get_fd = nullptr;
bool lost = false;

void* Client() {
  static void* const library = SDL_LoadObject("libwayland-client.so.0");
  return library;
}

// The compositor's end of the socket is closed: a loss even before libwayland read it.
bool Hung() {
  if (!get_fd) return false;
  pollfd connection{get_fd(display), 0, 0};
  return connection.fd >= 0 && poll(&connection, 1, 0) > 0 && (connection.revents & (POLLHUP | POLLERR));
}

}  // namespace

void WatchWaylandConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND || !Client()) return;
  get_error = reinterpret_cast<GetError>(SDL_LoadFunction(Client(), "wl_display_get_error"));
  get_fd = reinterpret_cast<GetFd>(SDL_LoadFunction(Client(), "wl_display_get_fd"));
  if (get_error) display = info.info.wl.display;
}

void ForgetWaylandConnection() { display = nullptr; }

bool TakeWaylandConnectionLost() {
  if (lost) return true;
  if (!display || (get_error(display) == 0 && !Hung())) return false;
  lost = true;
  std::fputs("quib: the connection to the Wayland compositor was lost\n", stderr);
  return true;
}

bool WaylandConnectionLost() { return lost; }

}  // namespace video
