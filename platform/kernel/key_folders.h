// Where the keys' files go: F12's screenshots into the pictures folder's quib/, the
// record key's clips into the videos folder's, as desktop programs keep theirs, or
// into the folder a setting names (screenshot-folder, record-folder); the current
// folder only when none of those can be had.
#pragma once

#include <string>
#include <vector>

namespace kernel {

// A folder a key's file may go into.
struct KeyFolder {
  std::string path;
  // For the desktop's folder's quib/, that folder (the pictures or videos folder): it
  // is made too when it is missing, as desktop programs make theirs; never its parent.
  std::string desktop_dir;
  bool operator==(const KeyFolder&) const = default;
};

// The folders to try, in order: the one the setting names when it is given (named),
// else the desktop folder's quib (desktop_dir: kernel/user_dirs.h, empty when there
// is none); then the current folder.
std::vector<KeyFolder> KeyFolders(const std::string& named, const std::string& desktop_dir);

// The folder is there, or is made now with the mode the user's umask leaves, its last
// part only (as capture's folder), and for a desktop one its desktop folder first.
// *made: the highest folder made, for the line to say so; empty when all were there.
// False with the reason.
bool MakeKeyFolder(const KeyFolder& folder, std::string* made, std::string* why_not);

}  // namespace kernel
