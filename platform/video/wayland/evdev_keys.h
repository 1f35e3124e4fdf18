// wl_keyboard's key codes (the kernel's evdev codes) as USB HID usages, the one key
// map's terms (video/keys.h): a key is named by its place, whatever the layout.
#pragma once

#include <cstdint>

#include "video/input/keys.h"

namespace video {

// The usage of the key at evdev code `code`; 0 for a key the map has no usage for.
HidUsage EvdevUsage(uint32_t code);

}  // namespace video
