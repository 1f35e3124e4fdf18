// The user's own folders for pictures and videos, where the desktop says they are:
// the xdg-user-dirs variables, else the file the desktop keeps them in
// (user-dirs.dirs), else the usual names under the home folder. F12 writes into the
// pictures folder, the record key into the videos folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kernel {

// A kind of folder: its variable and the name under the home folder when nothing
// names one.
struct UserDir {
  const char* variable;  // XDG_PICTURES_DIR
  const char* fallback;  // Pictures
};
inline constexpr UserDir kPicturesDir{"XDG_PICTURES_DIR", "Pictures"};
inline constexpr UserDir kVideosDir{"XDG_VIDEOS_DIR", "Videos"};

// The folder, the first that names one: the variable in the environment when it
// holds an absolute path; its line in $XDG_CONFIG_HOME/user-dirs.dirs (else
// ~/.config/user-dirs.dirs); $HOME/FALLBACK. Empty when none does (no absolute
// HOME): the caller takes the current folder. getenv: a variable's value, or null.
std::string UserDirPath(const UserDir& dir, const std::function<const char*(const char*)>& getenv);
// The same from the process's environment.
std::string UserDirPath(const UserDir& dir);

// What a user-dirs.dirs text gives the variable: a line VARIABLE="$HOME/path" is
// home/path, VARIABLE="/path" is /path (shell escapes undone), as the format allows
// no other; the last such line counts, as when a shell reads the file. Empty when no
// line names it, or when it is relative to home and home is empty. A line whose
// folder holds a control byte (a NUL, an escape) is ignored, and its number left in
// *refused_line.
std::string UserDirFromFile(std::string_view text, std::string_view variable, std::string_view home,
                            int* refused_line = nullptr);

}  // namespace kernel
