// libdecor, loaded only for a compositor that draws no decorations of its own (one
// without xdg-decoration, as weston is): it draws the title bar and borders by which
// the window is moved and resized, through the plugin it finds (the cairo one, or
// none: an undecorated window). Loaded by name, as SDL's Wayland driver loads it, so
// that a desktop whose compositor decorates maps none of it.
#pragma once

#include <libdecor.h>

#include <string>

namespace video {

// clang-format off
#define QUIB_DECOR_FUNCTIONS(X) \
  X(libdecor_new) \
  X(libdecor_unref) \
  X(libdecor_decorate) \
  X(libdecor_frame_unref) \
  X(libdecor_frame_set_title) \
  X(libdecor_frame_set_app_id) \
  X(libdecor_frame_set_fullscreen) \
  X(libdecor_frame_unset_fullscreen) \
  X(libdecor_frame_map) \
  X(libdecor_frame_commit) \
  X(libdecor_state_new) \
  X(libdecor_state_free) \
  X(libdecor_configuration_get_content_size) \
  X(libdecor_configuration_get_window_state)
// clang-format on

struct Decor {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a function's name, not an expression
#define QUIB_DECOR_MEMBER(name) decltype(&::name) name = nullptr;
  QUIB_DECOR_FUNCTIONS(QUIB_DECOR_MEMBER)
#undef QUIB_DECOR_MEMBER
};

// The library, loaded once for the process and never unloaded (its plugin stays
// mapped while any frame lives); null with the reason when it or a function is missing.
const Decor* LoadDecor(std::string* why_not);

}  // namespace video
