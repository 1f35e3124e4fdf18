// The page's keyboard events (KeyboardEvent.code and .key) as Windows keys.
#pragma once

#include <optional>

#include "video/key_message.h"

namespace video {

// code names the physical key by its place on a US keyboard ("KeyQ", "Digit1",
// "Escape"); key is the character it types, when it types one. Letters follow the
// layout, as on the desktop (the key that types "a" is 'A'); every other key is named
// by its place. Nothing for keys Windows has no virtual-key code for.
std::optional<WindowsKey> MapDomKey(const char* code, const char* key);

}  // namespace video
