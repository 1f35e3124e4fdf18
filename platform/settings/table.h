// The one table of settings: each has a name (the configuration file's key and the
// long option --NAME=VALUE), a QUIB_* variable, the values it takes and its default.
// The parser, --help, the manual page and every refusal are made from it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace settings {

struct Setting {
  const char* name;      // "scale": the file's key, --scale=VALUE
  const char* variable;  // "QUIB_SCALE"
  const char* values;    // "auto|integer|fit", as help shows the value
  const char* fallback;  // the default, in words
  const char* meaning;   // one line: what it does
  // Reads a value into *s. False, with what a valid value looks like in *why.
  bool (*parse)(std::string_view value, Settings* s, std::string* why);
  bool for_tests;  // shown apart in --help
};

std::span<const Setting> Table();
const Setting* FindByName(std::string_view name);
const Setting* FindByVariable(std::string_view variable);

// The options that are not --NAME=VALUE: switches that set one or two settings.
struct Switch {
  const char* name;        // "window": --window
  char letter;             // 'w': -w; 0 when there is none
  const char* meaning;     // for help
  const char* assigns[2];  // "NAME=VALUE" each, null when unused
};
std::span<const Switch> Switches();

// A setting that only matters when another is set ("capture-frames" needs "capture").
struct Dependency {
  const char* setting;
  const char* needs;
};
std::span<const Dependency> Dependencies();

// Whether the setting names a folder or a file: in the settings file a bare ~/ at
// its start is the home folder.
bool TakesAPath(const Setting& setting);

// Checks a value against the grammar every setting shares (no control byte) and
// reads it with the setting's own parser. False, with the reason in *why.
bool Assign(const Setting& setting, std::string_view value, Settings* s, std::string* why);

}  // namespace settings
