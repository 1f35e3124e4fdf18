// Where settings come from, lowest first: the defaults, the configuration file, the
// QUIB_* variables, the command line. Each value, wherever it comes from, goes
// through the one table and its grammar (settings/table.h), so later sources only
// override: every given value is checked.
#include "settings/settings.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "settings/table.h"

namespace settings {
namespace {

constexpr const char* kHelpHint = " (quib --help lists them)";
constexpr size_t kMaxFileBytes = 1 << 16;  // a settings file is a few lines

std::string KnownVariables() {
  std::string known;
  for (const Setting& s : Table()) known += (known.empty() ? "" : ", ") + std::string(s.variable);
  return known;
}

// Where the output was chosen, for the line that says which output it is.
void NoteOrigin(const Setting& setting, std::string_view spelled, Settings* s) {
  if (std::string_view(setting.name) == "video") s->video_from = Shown(spelled);
}

// The QUIB_* entries of an environment block, applied in their order.
bool ApplyEnvironment(const char* const* environment, Settings* s, std::string* error) {
  for (const char* const* entry = environment; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    if (!text.starts_with("QUIB_")) continue;
    const size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : text.substr(equals + 1);
    const Setting* setting = FindByVariable(name);
    if (!setting) {
      *error = "quib: unknown setting " + Shown(name) + " (known: " + KnownVariables() + ")";
      return false;
    }
    std::string why;
    if (!Assign(*setting, value, s, &why)) {
      *error = "quib: " + Shown(name) + "=" + Shown(value) + " is not valid: want " + why;
      return false;
    }
    NoteOrigin(*setting, text, s);
  }
  return true;
}

// Unused in a page, which has no settings file to look for.
[[maybe_unused]] const char* Lookup(const char* const* environment, std::string_view name) {
  for (const char* const* entry = environment; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=') {
      return *entry + name.size() + 1;
    }
  }
  return nullptr;
}

// $XDG_CONFIG_HOME/quib/quib.conf, else $HOME/.config/quib/quib.conf; a relative
// XDG_CONFIG_HOME is ignored, as the base directory rules ask. Empty: no home at all.
std::string DefaultFile(const char* const* environment) {
#if defined(__EMSCRIPTEN__)
  (void)environment;
  return {};  // a page has no settings file: its settings come from the address
#else
  const char* xdg = Lookup(environment, "XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/quib/quib.conf";
  const char* home = Lookup(environment, "HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/quib/quib.conf";
  return {};
#endif
}

// The whole file; false with the reason when it can't be read. A missing file is
// *missing, not a failure. Only a regular file is read: a FIFO or a device could
// block the start or never end.
bool ReadWhole(const std::string& path, std::string* text, bool* missing, std::string* why) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  *missing = status.type() == std::filesystem::file_type::not_found;
  if (*missing || (error && status.type() == std::filesystem::file_type::none)) {
    *why = *missing ? "no such file" : error.message();
    return false;
  }
  if (status.type() != std::filesystem::file_type::regular) {
    *why = "not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  char buffer[4096];
  while (in) {
    in.read(buffer, sizeof buffer);
    text->append(buffer, static_cast<size_t>(in.gcount()));
    if (text->size() > kMaxFileBytes) {
      *why = "longer than " + std::to_string(kMaxFileBytes) + " bytes";
      return false;
    }
  }
  if (!in.eof()) {
    *why = "it can't be read";
    return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// key = value lines; blank lines and lines whose first mark is # are skipped.
bool ApplyFile(const std::string& path, const std::string& text, Settings* s, std::string* error) {
  size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);  // written on another system
    line = Trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    const auto refuse = [&](const std::string& reason) {
      *error = "quib: " + Shown(path) + ":" + std::to_string(number) + ": " + reason;
      return false;
    };
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return refuse("want key = value, not \"" + Shown(line) + "\"");
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    const Setting* setting = FindByName(key);
    if (!setting) return refuse("unknown key \"" + Shown(key) + "\"" + kHelpHint);
    std::string why;
    if (!Assign(*setting, value, s, &why)) {
      return refuse(std::string(setting->name) + " = " + Shown(value) + " is not valid: want " + why);
    }
    NoteOrigin(*setting, std::string(setting->name) + " = " + std::string(value) + " in " + path, s);
  }
  return true;
}

// One option of the command line, waiting to be applied after the file and the
// environment.
struct Given {
  const Setting* setting;
  std::string value;
  std::string spelled;  // as the user wrote it, for the message
};

struct CommandLine {
  Action action = Action::Run;
  std::string config;  // --config=FILE
  std::vector<Given> given;
};

void AssignsOf(const Switch& sw, const std::string& spelled, std::vector<Given>* given) {
  for (const char* assign : sw.assigns) {
    if (!assign) continue;
    const std::string_view text(assign);
    const size_t equals = text.find('=');
    given->push_back({FindByName(text.substr(0, equals)), std::string(text.substr(equals + 1)), spelled});
  }
}

bool ReadCommandLine(int argc, const char* const* argv, CommandLine* line, std::string* error) {
  const auto refuse = [&](const std::string& what) {
    *error = "quib: " + what + " (quib --help lists the options)";
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "-h" || arg == "--help") {
      line->action = Action::Help;
      return true;
    }
    if (arg == "-V" || arg == "--version") {
      line->action = Action::Version;
      return true;
    }
    if (arg.size() == 2 && arg[0] == '-' && arg[1] != '-') {
      const Switch* found = nullptr;
      for (const Switch& sw : Switches()) {
        if (sw.letter == arg[1]) found = &sw;
      }
      if (!found) return refuse("unknown option " + Shown(arg));
      AssignsOf(*found, std::string(arg), &line->given);
      continue;
    }
    if (!arg.starts_with("--") || arg.size() == 2) return refuse("unexpected argument \"" + Shown(arg) + "\"");
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
    const Switch* sw = nullptr;
    for (const Switch& candidate : Switches()) {
      if (name == candidate.name) sw = &candidate;
    }
    const Setting* setting = FindByName(name);
    if (sw && equals == std::string_view::npos) {
      AssignsOf(*sw, std::string(arg), &line->given);
      continue;
    }
    if (sw && !setting) return refuse("--" + Shown(name) + " takes no value");
    if (!setting && name != "config") return refuse("unknown option --" + Shown(name));
    std::string value;
    if (equals != std::string_view::npos) {
      value = std::string(arg.substr(equals + 1));
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      return refuse("--" + Shown(name) + " wants a value");
    }
    const std::string spelled = "--" + std::string(name) + "=" + value;
    if (!setting) {
      if (value.empty()) return refuse("--config wants a file");
      line->config = value;
    } else {
      line->given.push_back({setting, value, spelled});
    }
  }
  return true;
}

}  // namespace

bool Parse(const char* const* environment, Settings* out, std::string* error) {
  Settings parsed;
  if (!ApplyEnvironment(environment, &parsed, error)) return false;
  *out = std::move(parsed);
  return true;
}

bool Read(int argc, const char* const* argv, const char* const* environment, Settings* out, Action* action,
          std::string* error) {
  CommandLine line;
  if (!ReadCommandLine(argc, argv, &line, error)) return false;
  *action = line.action;
  if (line.action != Action::Run) return true;

  Settings parsed;
  const std::string path = line.config.empty() ? DefaultFile(environment) : line.config;
  if (!path.empty()) {
    std::string text, why;
    bool missing = false;
    if (ReadWhole(path, &text, &missing, &why)) {
      if (!ApplyFile(path, text, &parsed, error)) return false;
    } else if (!missing || !line.config.empty()) {
      *error = "quib: the settings file " + Shown(path) + " can't be read: " + why;
      return false;
    }
  }
  if (!ApplyEnvironment(environment, &parsed, error)) return false;
  for (const Given& given : line.given) {
    std::string why;
    if (!Assign(*given.setting, given.value, &parsed, &why)) {
      *error = "quib: " + Shown(given.spelled) + " is not valid: want " + why + " (quib --help lists the options)";
      return false;
    }
    NoteOrigin(*given.setting, given.spelled, &parsed);
  }
  *out = std::move(parsed);
  return true;
}

bool FrameSelected(const Settings& s, uint64_t frame) {
  if (s.capture_frames.empty()) return true;
  for (const FrameRange& r : s.capture_frames) {
    if (frame >= r.first && frame <= r.last) return true;
  }
  return false;
}

bool RecordFormatOfFile(std::string_view path, RecordFormat* format) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return false;
  std::string extension;
  for (char c : path.substr(dot + 1)) extension += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  constexpr std::pair<const char*, RecordFormat> kExtensions[] = {{"apng", RecordFormat::Apng},
                                                                  {"png", RecordFormat::Apng},
                                                                  {"gif", RecordFormat::Gif},
                                                                  {"webm", RecordFormat::Webm},
                                                                  {"mp4", RecordFormat::Mp4}};
  for (const auto& [name, named] : kExtensions) {
    if (extension == name) {
      *format = named;
      return true;
    }
  }
  return false;
}

const char* RecordExtension(RecordFormat format) {
  switch (format) {
    case RecordFormat::Apng: return "apng";
    case RecordFormat::Gif: return "gif";
    case RecordFormat::Webm: return "webm";
    case RecordFormat::Mp4: return "mp4";
  }
  return "";
}

namespace {
Settings& Stored() {
  static Settings stored;
  return stored;
}
}  // namespace

const Settings& Current() { return Stored(); }

void SetCurrent(const Settings& s) {
  Stored() = s;
  fault::Arm(s.faults.data(), static_cast<int>(s.faults.size()));
  fault::CountCalls(s.fault_calls);
}

}  // namespace settings
