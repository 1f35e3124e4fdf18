// What SDL keeps queued of the host's input while the demo is slow or paused. SDL
// keeps every entry its queue ever held until it quits, and its X11 driver reads
// all the server has sent in one pump: a storm of mouse moves on a slow machine
// filled it (65,535 entries, an X event in each beside the move's own, 25 MB on two
// busy cores) and dropped what came after, keys too. Folded, it stays a few entries.
#pragma once

union SDL_Event;

namespace video {

// Filters SDL's queue from now on: X11's own events (enabled for DestroyNotify, see
// NoteX11Event) are looked at as they come and never queued; a mouse move that
// follows a move still waiting in the queue folds into it, its newest place kept
// and its relative motion added. After SDL's video started.
void FoldHostEvents();

// Gives a move taken from the queue the place of the moves folded into it; anything
// else is left as it is. For each event taken from SDL's queue.
void UnfoldEvent(SDL_Event* event);

}  // namespace video
