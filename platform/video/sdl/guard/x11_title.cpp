// The window's title set whole on X11: the ASCII form through SDL, the UTF-8 one as _NET_WM_NAME.
#include "video/sdl/guard/x11_title.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace video {
namespace {

using InternAtom = Atom (*)(Display*, const char*, Bool);
using ChangeProperty = int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
using Flush = int (*)(Display*);

}  // namespace

void SetWindowTitle(SDL_Window* window, const std::string& utf8, const std::string& ascii) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    SDL_SetWindowTitle(window, utf8.c_str());  // Wayland takes UTF-8 as it is
    return;
  }
  SDL_SetWindowTitle(window, ascii.c_str());
  if (utf8 == ascii) return;
  // SDL loads Xlib itself; its functions are found the same way.
  void* xlib = SDL_LoadObject("libX11.so.6");
  auto intern = reinterpret_cast<InternAtom>(xlib ? SDL_LoadFunction(xlib, "XInternAtom") : nullptr);
  auto change = reinterpret_cast<ChangeProperty>(xlib ? SDL_LoadFunction(xlib, "XChangeProperty") : nullptr);
  auto flush = reinterpret_cast<Flush>(xlib ? SDL_LoadFunction(xlib, "XFlush") : nullptr);
  if (intern && change && flush) {
    Display* display = info.info.x11.display;
    change(display, info.info.x11.window, intern(display, "_NET_WM_NAME", False), intern(display, "UTF8_STRING", False),
           8, PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    flush(display);
  }
  if (xlib) SDL_UnloadObject(xlib);  // SDL's own reference keeps it loaded
}

}  // namespace video
