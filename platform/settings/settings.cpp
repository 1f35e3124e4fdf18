// Where settings come from, lowest first: the defaults, the configuration file, the
// QUIB_* variables, the command line. Each value, wherever it comes from, goes
// through the one table and its grammar (settings/table.h), so later sources only
// override: every given value is checked.
#include "settings/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/clip_formats.h"
#include "settings/file_value.h"
#include "settings/shown.h"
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

// Where the setting's value came from; a later source replaces an earlier one.
void NoteOrigin(const Setting& setting, std::string_view value, std::string where, bool in_file, Settings* s) {
  s->sources[setting.name] = Source{std::string(value), std::move(where), in_file};
  if (std::string_view(setting.name) == "video") s->video_from = Named(*s, "video");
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
    NoteOrigin(*setting, value, std::string(text), false, s);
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
// *missing, not a failure; on the default path (may_be_missing) so is one whose path
// can't be looked up at all: a folder that can't be searched, a part that is no
// folder, a loop of links, a home folder's name too long. A run needs no file. The file is opened once, without waiting
// (a FIFO would block the start), and judged by what that descriptor is: only a regular file is read, with no window
// for another file to take its name.
bool ReadWhole(const std::string& path, bool may_be_missing, std::string* text, bool* missing, std::string* why) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int failure = errno;
    struct stat info;
    const bool unsearchable = failure == EACCES && stat(path.c_str(), &info) != 0 && errno == EACCES;
    const bool no_lookup = failure == ENOTDIR || failure == ELOOP || failure == ENAMETOOLONG || unsearchable;
    *missing = failure == ENOENT || (may_be_missing && no_lookup);
    *why = failure == ENOENT ? "no such file" : std::strerror(failure);
    return false;
  }
  struct stat info;
  bool read_all = false;
  if (fstat(fd, &info) != 0) {
    *why = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    *why = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
  } else {
    char buffer[4096];
    while (true) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *why = std::strerror(errno);
        break;
      }
      if (n == 0) {
        read_all = true;
        break;
      }
      text->append(buffer, static_cast<size_t>(n));
      if (text->size() > kMaxFileBytes) {
        *why = "longer than " + std::to_string(kMaxFileBytes) + " bytes";
        break;
      }
    }
  }
  close(fd);
  return read_all;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// key = value lines; blank lines and lines whose first mark is # are skipped. A #
// after a blank in a bare value would read as a comment where it is part of the
// value: refused, so that comments take a whole line. A value in quotes
// (settings/file_value.h) is taken as it is.
bool ApplyFile(const std::string& path, const std::string& text, const char* home, Settings* s, std::string* error) {
  size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // the byte-order mark some editors write
  for (int number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);  // written on another system
    line = Trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    const std::string where = Shown(path) + ":" + std::to_string(number);
    const auto refuse = [&](const std::string& reason) {
      *error = "quib: " + where + ": " + reason;
      return false;
    };
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return refuse("want key = value, not \"" + Shown(line) + "\"");
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view written = Trimmed(line.substr(equals + 1));
    const Setting* setting = FindByName(key);
    if (!setting) return refuse("unknown key \"" + Shown(key) + "\"" + kHelpHint);
    std::string value, why_not;
    bool quoted = false;
    if (!ReadValue(written, &value, &quoted, &why_not)) {
      return refuse(std::string(setting->name) + " = " + Shown(written) + ": " + why_not);
    }
    if (!quoted && (value.find(" #") != std::string::npos || value.find("\t#") != std::string::npos)) {
      return refuse("comments take a whole line: \"" + Shown(line) + "\" (quote a value that holds \" #\")");
    }
    if (!quoted && TakesAPath(*setting) && value.starts_with("~/")) {
      if (!home || home[0] != '/') return refuse(std::string(setting->name) + " = " + Shown(value) + ": ~/ needs HOME");
      value = home + value.substr(1);
    }
    std::string why;
    if (!Assign(*setting, value, s, &why)) {
      return refuse(std::string(setting->name) + " = " + Shown(value) + " is not valid: want " + why);
    }
    NoteOrigin(*setting, value, where, true, s);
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

// What a value-taking option wants, in words, from the value's placeholder.
std::string Wanted(std::string_view values) {
  if (values == "DIR") return "a folder";
  if (values == "FILE") return "a file";
  if (values == "N") return "a number";
  if (values == "LIST") return "a list";
  return "a value";
}

// Options are --NAME=VALUE, --SWITCH or -L; "--" ends them, and the rest of the
// command line is the demo's. A value is always joined by "=": "--capture --headless"
// would otherwise take --headless as the folder.
bool ReadCommandLine(int argc, const char* const* argv, CommandLine* line, std::string* error) {
  const auto refuse = [&](const std::string& what) {
    *error = "quib: " + what + " (quib --help lists the options)";
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--") break;
    const size_t equals = arg.find('=');
    const std::string_view before = arg.substr(0, equals);
    if (before == "--help" || before == "--version" || before == "--print-settings") {
      if (equals != std::string_view::npos) return refuse(std::string(before) + " takes no value");
    }
    if (arg == "-h" || arg == "--help" || arg == "-V" || arg == "--version") {
      line->action = arg == "-h" || arg == "--help" ? Action::Help : Action::Version;
      return true;  // whatever follows
    }
    if (arg == "--print-settings") {
      line->action = Action::PrintSettings;
      continue;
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
    if (!arg.starts_with("--")) return refuse("unexpected argument \"" + Shown(arg) + "\"");
    const std::string_view name = before.substr(2);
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
    const std::string values = setting ? setting->values : "FILE";
    if (equals == std::string_view::npos) {
      return refuse("--" + Shown(name) + " needs " + Wanted(values) + ": --" + Shown(name) + "=" + values);
    }
    const std::string value(arg.substr(equals + 1));
    if (!setting) {
      if (value.empty()) return refuse("--config needs a file: --config=FILE");
      line->config = value;
    } else {
      line->given.push_back({setting, value, std::string(arg)});
    }
  }
  return true;
}

// A setting given without the one it needs would be silently ignored: refused.
bool CheckDependencies(const Settings& s, std::string* error) {
  for (const Dependency& d : Dependencies()) {
    if (!s.sources.contains(d.setting) || s.sources.contains(d.needs)) continue;
    *error = "quib: " + Named(s, d.setting) + " only matters with " + d.needs + ": give --" + d.needs + "=" +
             FindByName(d.needs)->values + " as well";
    return false;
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
  if (line.action == Action::Help || line.action == Action::Version) return true;

  Settings parsed;
  const std::string path = line.config.empty() ? DefaultFile(environment) : line.config;
  if (!path.empty()) {
    std::string text, why;
    bool missing = false;
    if (ReadWhole(path, line.config.empty(), &text, &missing, &why)) {
      if (!ApplyFile(path, text, Lookup(environment, "HOME"), &parsed, error)) return false;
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
    NoteOrigin(*given.setting, given.value, given.spelled, false, &parsed);
  }
  if (!CheckDependencies(parsed, error)) return false;
  *out = std::move(parsed);
  return true;
}

std::string Named(const Settings& s, std::string_view name) {
  const auto found = s.sources.find(name);
  if (found == s.sources.end()) return {};
  const Source& source = found->second;
  if (!source.in_file) return Shown(source.where);
  return source.where + ": " + std::string(name) + " = " + Shown(source.value);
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
  for (const ClipFormatRow& row : ClipFormats()) {
    if (extension == row.name || (row.also && extension == row.also)) {
      *format = row.format;
      return true;
    }
  }
  return false;
}

const char* RecordExtension(RecordFormat format) { return ClipFormatOf(format).name; }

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
