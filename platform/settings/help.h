// What quib --help prints and what the manual page's option and settings sections
// say, both made from the table of settings (settings/table.h).
#pragma once

#include <string>

namespace settings {

// Usage, every option and setting, the keys, the photosensitivity notice.
std::string HelpText();
// "quib 1.0.0": what --version prints.
std::string VersionText();
// The OPTIONS and SETTINGS sections of the manual page, in roff.
std::string ManualSections();

}  // namespace settings
