// The user's pictures and videos folders from XDG variables and user-dirs.dirs.
#include "kernel/user_dirs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "kernel/file.h"
#include "settings/shown.h"

namespace kernel {
namespace {

constexpr size_t kMaxFileBytes = 1 << 16;  // a dozen lines, as the desktop writes it

bool Absolute(const char* path) { return path && path[0] == '/'; }

void SkipBlanks(std::string_view* text) {
  while (!text->empty() && (text->front() == ' ' || text->front() == '\t')) text->remove_prefix(1);
}

// One line of the file: the folder it gives the variable, or false when it names
// another or is not in the file's format. A folder with a control byte in it (a NUL
// would cut the path short where it is used) is no folder: false, with *refused set.
bool ParseLine(std::string_view line, std::string_view variable, std::string_view home, std::string* folder,
               bool* refused) {
  SkipBlanks(&line);
  if (!line.starts_with(variable)) return false;
  line.remove_prefix(variable.size());
  SkipBlanks(&line);
  if (!line.starts_with('=')) return false;
  line.remove_prefix(1);
  SkipBlanks(&line);
  if (!line.starts_with('"')) return false;
  line.remove_prefix(1);
  std::string path;
  if (line.starts_with("$HOME") && (line.size() == 5 || line[5] == '/' || line[5] == '"')) {
    if (home.empty()) return false;
    path = home;
    line.remove_prefix(5);
  } else if (!line.starts_with('/')) {
    return false;
  }
  // Up to the closing quote; a backslash keeps the byte after it, as in the shell.
  size_t i = 0;
  for (; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    path += line[i];
  }
  if (i == line.size()) return false;  // no closing quote
  for (const char c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      *refused = true;
      return false;
    }
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  *folder = path;
  return true;
}

// $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/.config/user-dirs.dirs; empty for none.
std::string UserDirsFile(const std::function<const char*(const char*)>& getenv) {
  const char* config = getenv("XDG_CONFIG_HOME");
  if (Absolute(config)) return std::string(config) + "/user-dirs.dirs";
  const char* home = getenv("HOME");
  if (Absolute(home)) return std::string(home) + "/.config/user-dirs.dirs";
  return {};
}

}  // namespace

std::string UserDirFromFile(std::string_view text, std::string_view variable, std::string_view home,
                            int* refused_line) {
  std::string folder;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    std::string found;
    bool refused = false;
    if (ParseLine(line, variable, home, &found, &refused)) folder = found;
    if (refused && refused_line) *refused_line = number;
  }
  return folder;
}

std::string UserDirPath(const UserDir& dir, const std::function<const char*(const char*)>& getenv) {
  const char* named = getenv(dir.variable);
  if (Absolute(named)) return named;
  const char* home_variable = getenv("HOME");
  const std::string_view home = Absolute(home_variable) ? home_variable : "";
  const std::string file = UserDirsFile(getenv);
  std::vector<uint8_t> bytes;
  if (!file.empty() && ReadWholeFile(file.c_str(), kMaxFileBytes, &bytes)) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    int refused_line = 0;
    std::string folder = UserDirFromFile(text, dir.variable, home, &refused_line);
    // Said once a run for each kind of folder: F12 may be pressed many times.
    static std::set<std::string> said;
    if (refused_line != 0 && said.insert(dir.variable).second) {
      std::fprintf(stderr, "quib: %s:%d: %s names a folder with a control byte in it; the line is ignored\n",
                   settings::Shown(file).c_str(), refused_line, dir.variable);
    }
    if (!folder.empty()) return folder;
  }
  if (home.empty()) return {};
  return std::string(home) + "/" + dir.fallback;
}

std::string UserDirPath(const UserDir& dir) {
  return UserDirPath(dir, [](const char* name) { return std::getenv(name); });
}

}  // namespace kernel
