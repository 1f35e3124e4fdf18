// The platform's keys as every window output takes them: F9 moves the scale on and
// says so on standard error and in the title, F12 asks for a screenshot, Shift+F12
// starts or ends a clip, Pause freezes the picture, and a key for the demo is posted
// to it, Escape ending a pause first. Alt+Enter and the redraws are the output's own.
#pragma once

#include <functional>

#include "settings/settings.h"
#include "video/input/key_route.h"
#include "video/output.h"

namespace video {

struct KeyHooks {
  settings::Scale* scale;                   // the output's scale, which F9 moves on
  std::function<void()> toggle_fullscreen;  // Alt+Enter, and the redraw it needs
  std::function<void()> rescaled;           // after F9: the redraw the new scale needs
};

// True when the key did something, so that the output wakes at once (a pause must
// see a platform key).
bool TakeKeyAction(const RoutedKey& routed, const KeyHooks& hooks, const OutputHost& host);

}  // namespace video
