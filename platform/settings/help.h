// What quib --help prints and what the manual page's option and settings sections
// say, both made from the table of settings (settings/table.h).
#pragma once

#include <span>
#include <string>

#include "settings/settings.h"

namespace settings {

// A key read while the demo runs, for --help, the manual and the README.
struct Key {
  const char* name;     // as a user names it: "Alt+Enter"
  const char* meaning;  // lower case, no full stop
  bool platform_own;    // the platform's, never passed to the demo
};
std::span<const Key> Keys();

// Usage, every option and setting, the keys, the photosensitivity notice; in the web
// build, PageHelpText.
std::string HelpText();
// ?help on the page: only the settings a page takes, by the names the address gives
// them, and the keys a page has.
std::string PageHelpText();
// What --print-settings prints: the settings in force as a quib.conf that can be
// saved as the file, each key with what it means, its value and where that came from;
// those left at their default are commented out.
std::string SettingsFileText(const Settings& s);
// "quib 1.0.0": what --version prints.
std::string VersionText();
// The manual page's sections made here, in roff: OPTIONS and SETTINGS; KEYS; and
// PHOTOSENSITIVITY.
std::string ManualSections();
std::string ManualKeys();
std::string ManualNotice();

}  // namespace settings
