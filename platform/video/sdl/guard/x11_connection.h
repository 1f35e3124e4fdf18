// The X server going away, or refusing a request. Xlib's default answer to either is
// exit() from inside whichever call noticed, deep in SDL or the GL driver, with none
// of the demo's shutdown run; and a call that returns to its caller after the loss
// leaves SDL spinning on the dead connection (waiting for the window it mapped to
// show, say). Instead:
//  - a refused request (BadWindow when a window manager is quick to unmap, say) is
//    noted once on standard error and otherwise ignored;
//  - the loss is noted once, and the call that noticed is abandoned: Xlib's I/O error
//    handler jumps back to the X11Guarded call it happened under, which returns
//    false. From then on nothing may call SDL's video functions again: the window
//    output stops using it, and what SDL holds is left to the end of the process.
#pragma once

#include <type_traits>

struct SDL_Window;
union SDL_Event;

namespace video {

// Arms the handlers; before SDL's video starts, so that SDL's own X error handler
// hands on to quib's rather than to Xlib's default. Without an Xlib only the fault
// handlers that StartGuarded needs.
void InstallX11Handlers();
// Also makes Xlib's exit after a loss on the window's connection return instead (an
// I/O error outside X11Guarded); nothing when SDL drives no X11 window.
void WatchX11Connection(SDL_Window* window);
// True once the connection to the X server was lost.
bool X11ConnectionLost();
// Another client destroying the window WatchX11Connection was given (xdotool
// windowclose, xkill -id), which SDL tells nobody of: the DestroyNotify among SDL's
// window manager events, or a request on the window refused as no window. True
// once, the first time it is asked after either: the run ends as on a close request.
void NoteX11Event(const SDL_Event& event);
bool TakeX11WindowDestroyed();
// True from then on: nothing may wait on the window (SDL would, for ever, to hide or
// destroy it).
bool X11WindowGone();
// The window is about to be destroyed by quib itself.
void ForgetX11Window();

// Runs run(context) on this thread, abandoning it where the X connection is found
// lost. False when it was lost, before or during the call. Whatever the call was
// doing is left half done: its own frames must hold nothing that needs destroying.
bool RunX11Guarded(void (*run)(void*), void* context);

template <typename Call>
bool X11Guarded(Call&& call) {
  using Callable = std::remove_reference_t<Call>;
  return RunX11Guarded([](void* context) { (*static_cast<Callable*>(context))(); }, &call);
}

// As RunX11Guarded, and any fault on this thread during the call (SIGSEGV, SIGBUS,
// SIGABRT) abandons it as well, with the signal in *fault (else 0). For SDL's video
// start-up, where a driver that crashes (SDL 2.26's Wayland driver on a compositor
// with no seat, in SDL_Init) is a window that can't be had, not the end of quib.
// After a fault SDL's state is half made: nothing may call SDL's video again.
bool RunStartGuarded(void (*run)(void*), void* context, int* fault);

template <typename Call>
bool StartGuarded(Call&& call, int* fault) {
  using Callable = std::remove_reference_t<Call>;
  return RunStartGuarded([](void* context) { (*static_cast<Callable*>(context))(); }, &call, fault);
}

}  // namespace video
