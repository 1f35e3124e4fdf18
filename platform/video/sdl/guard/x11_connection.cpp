// The X connection's loss and refusals caught instead of Xlib's exit().
#include "video/sdl/guard/x11_connection.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <unistd.h>

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <iterator>

namespace video {
namespace {

using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
using SetIOErrorExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);

constexpr char kLostLine[] = "quib: the connection to the X server was lost\n";

std::atomic<bool> connection_lost{false};
std::atomic<bool> request_refused{false};
SetIOErrorExitHandler set_exit_handler = nullptr;
pid_t handlers_pid = 0;                     // the process that armed them, not a child SDL forked
SDL_Window* watched_window = nullptr;       // that window
Window forgotten_window = 0;                // its X window once ForgetX11Window let it go
std::atomic<bool> window_destroyed{false};  // by another client
std::atomic<bool> destroy_told{false};      // TakeX11WindowDestroyed said so
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGABRT};
struct sigaction before_faults[3];  // what the faults did before, index as kFaults

// The innermost X11Guarded or StartGuarded call running on this thread.
struct Guard {
  sigjmp_buf jump;
  Guard* outer;
  bool any_fault;               // StartGuarded: every fault abandons the call
  volatile sig_atomic_t fault;  // the signal that did
};
thread_local Guard* innermost = nullptr;

// Returning from here, rather than exiting, lets Xlib fail the call that noticed.
void OnIOErrorExit(Display*, void*) {}

// Xlib calls this when the connection fails.
int OnIOError(Display* display) {
  // A child SDL forked (the message box's) shares this handler, and perhaps a copy of
  // the caller's stack: it ends, its parent hears of it as a dismissed box.
  if (getpid() != handlers_pid) _exit(1);
  if (!connection_lost.exchange(true)) std::fputs(kLostLine, stderr);
  if (innermost) siglongjmp(innermost->jump, 1);
  // Not under a guard (another thread): at least Xlib must not exit.
  if (display && set_exit_handler) set_exit_handler(display, OnIOErrorExit, nullptr);
  return 0;
}

// The X window of the watched one as it is now: SDL makes a new one in its place for
// OpenGL, and the old one's DestroyNotify is not another client's doing. No X request.
Window WatchedWindowId() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!watched_window || !SDL_GetWindowWMInfo(watched_window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

// A request the server refused. Its return value is not looked at.
int OnXError(Display*, XErrorEvent* event) {
  // The window another client destroyed: its error may come before its DestroyNotify
  // is read, and what is still asked of it before the run ends fails the same way.
  // An error comes back at the next round trip, perhaps after the window was let go.
  const Window window = watched_window ? WatchedWindowId() : forgotten_window;
  if (event->resourceid != 0 && event->resourceid == window &&
      (event->error_code == BadWindow || event->error_code == BadDrawable)) {
    window_destroyed = true;
    return 0;
  }
  if (!request_refused.exchange(true)) {
    std::fprintf(stderr, "quib: the X server refused a request (error %d, request %d.%d); ignored\n", event->error_code,
                 event->request_code, event->minor_code);
  }
  return 0;
}

// Under StartGuarded (however deep) a fault is the start-up failing; any other is a
// crash, handed to what the signal did before (the default, or a sanitizer).
void OnFault(int signal, siginfo_t*, void*) {
  for (Guard* guard = innermost; getpid() == handlers_pid && guard; guard = guard->outer) {
    if (!guard->any_fault) continue;
    guard->fault = signal;
    siglongjmp(guard->jump, 1);
  }
  for (size_t i = 0; i < std::size(kFaults); ++i) {
    if (kFaults[i] == signal) sigaction(signal, &before_faults[i], nullptr);
  }
  // A fault happens again on return; an abort must be raised again.
  if (signal == SIGABRT) raise(signal);
}

// SDL loads Xlib itself; its functions are found the same way, so the build needs no
// X11 library of its own.
void* Xlib() {
  static void* xlib = SDL_LoadObject("libX11.so.6");
  return xlib;
}

}  // namespace

void InstallX11Handlers() {
  // Once: armed twice, what the faults did before would be OnFault itself, and a
  // crash outside a guard would fault for ever.
  if (handlers_pid != 0) return;
  handlers_pid = getpid();
  struct sigaction fault = {};
  fault.sa_sigaction = OnFault;
  fault.sa_flags = SA_SIGINFO;
  sigemptyset(&fault.sa_mask);
  for (size_t i = 0; i < std::size(kFaults); ++i) sigaction(kFaults[i], &fault, &before_faults[i]);
  if (!Xlib()) return;
  auto set_error = reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(Xlib(), "XSetErrorHandler"));
  auto set_io_error = reinterpret_cast<SetIOErrorHandler>(SDL_LoadFunction(Xlib(), "XSetIOErrorHandler"));
  // Xlib 1.7 and later; without it the exit after a loss outside a guard stays.
  set_exit_handler = reinterpret_cast<SetIOErrorExitHandler>(SDL_LoadFunction(Xlib(), "XSetIOErrorExitHandler"));
  if (set_error) set_error(OnXError);
  if (set_io_error) set_io_error(OnIOError);
}

void WatchX11Connection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!Xlib() || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  if (set_exit_handler) set_exit_handler(info.info.x11.display, OnIOErrorExit, nullptr);
  // SDL tells nobody when another client destroys its window; the DestroyNotify it
  // passes on as a window manager event is all there is.
  watched_window = window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool X11ConnectionLost() { return connection_lost.load(); }

void NoteX11Event(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window == WatchedWindowId()) window_destroyed = true;
}

bool X11WindowGone() { return window_destroyed.load(); }

void ForgetX11Window() {
  forgotten_window = WatchedWindowId();
  watched_window = nullptr;
}

bool TakeX11WindowDestroyed() { return window_destroyed.load() && !destroy_told.exchange(true); }

namespace {

bool RunGuarded(void (*run)(void*), void* context, bool any_fault, int* fault) {
  if (connection_lost.load()) return false;
  Guard guard;
  guard.outer = innermost;
  guard.any_fault = any_fault;
  guard.fault = 0;
  // The signal mask is saved too: a jump out of OnFault must unblock the fault.
  if (sigsetjmp(guard.jump, 1) != 0) {
    innermost = guard.outer;
    if (fault) *fault = guard.fault;
    return false;
  }
  innermost = &guard;
  run(context);
  innermost = guard.outer;
  return true;
}

}  // namespace

bool RunX11Guarded(void (*run)(void*), void* context) { return RunGuarded(run, context, false, nullptr); }

bool RunStartGuarded(void (*run)(void*), void* context, int* fault) {
  *fault = 0;
  return RunGuarded(run, context, true, fault);
}

}  // namespace video
