#pragma once

#include <string>

#include "settings/settings.h"

namespace kernel {

// Checks what the settings name outside the process before anything starts: the
// capture folder must exist and be writable. False with a message otherwise.
bool CheckSettingsUsable(const settings::Settings& s, std::string* error);

}  // namespace kernel
