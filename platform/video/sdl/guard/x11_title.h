// The window's title in full on X11 as well. SDL makes a title's X properties by the
// C library's locale, and in quib's, the C locale, nothing outside ASCII is a
// character: an em dash left _NET_WM_NAME as it was and put Latin-1 garbage in
// WM_NAME (and switching the locale for the call cost the X connection).
#pragma once

#include <string>

struct SDL_Window;

namespace video {

// utf8 as the title; on X11 WM_NAME gets `ascii`, the same in ASCII, and
// _NET_WM_NAME, which window managers and docks read first, utf8.
void SetWindowTitle(SDL_Window* window, const std::string& utf8, const std::string& ascii);

}  // namespace video
