// Folding of SDL's input queue (event_fold.h): a filter on what SDL queues, and the
// newest place of the moves folded into the one waiting.
#include "video/sdl/guard/event_fold.h"

#include <SDL2/SDL.h>

#include <mutex>

#include "video/sdl/guard/x11_connection.h"

namespace video {
namespace {

std::mutex fold_lock;
// The type of the last event the filter let into the queue: a move folds only into
// a move that is the queue's last entry, so that no event changes its place.
Uint32 last_queued = 0;
bool folded = false;  // newest holds moves folded into the one waiting
SDL_MouseMotionEvent newest{};
Sint32 folded_xrel = 0, folded_yrel = 0;

int SDLCALL Filter(void*, SDL_Event* event) {
  if (event->type == SDL_SYSWMEVENT) {
    NoteX11Event(*event);
    return 0;
  }
  std::lock_guard<std::mutex> hold(fold_lock);
  // The last event let in is the queue's last entry while a move is still queued
  // and the last one let in was a move: the queue gives its entries up in order.
  if (event->type == SDL_MOUSEMOTION && last_queued == SDL_MOUSEMOTION && SDL_HasEvent(SDL_MOUSEMOTION)) {
    newest = event->motion;
    folded_xrel += event->motion.xrel;
    folded_yrel += event->motion.yrel;
    folded = true;
    return 0;
  }
  if (event->type == SDL_MOUSEMOTION) {
    // A move queued anew: whatever was folded belonged to one taken (or flushed).
    folded = false;
    folded_xrel = folded_yrel = 0;
  }
  last_queued = event->type;
  return 1;
}

}  // namespace

void FoldHostEvents() { SDL_SetEventFilter(Filter, nullptr); }

void UnfoldEvent(SDL_Event* event) {
  if (event->type != SDL_MOUSEMOTION) return;
  std::lock_guard<std::mutex> hold(fold_lock);
  if (!folded) return;
  SDL_MouseMotionEvent& motion = event->motion;
  motion.timestamp = newest.timestamp;
  motion.state = newest.state;
  motion.x = newest.x;
  motion.y = newest.y;
  motion.xrel += folded_xrel;
  motion.yrel += folded_yrel;
  folded = false;
  folded_xrel = folded_yrel = 0;
}

}  // namespace video
