// The keys' folders: the setting's, else the desktop's quib/, else the current one.
#include "kernel/key_folders.h"

#include "kernel/file.h"

namespace kernel {

std::vector<KeyFolder> KeyFolders(const std::string& named, const std::string& desktop_dir) {
  // A named folder replaces the desktop one; its empty desktop_dir means no folder above it gets
  // made.
  if (!named.empty()) return {{named, ""}, {".", ""}};
  if (desktop_dir.empty()) return {{".", ""}};
  return {{desktop_dir + "/quib", desktop_dir}, {".", ""}};
}

bool MakeKeyFolder(const KeyFolder& folder, std::string* made, std::string* why_not) {
  made->clear();
  bool made_desktop = false, made_folder = false;
  // This must come first: MakeFolderIfMissing makes only a path's last part, so quib/ would fail
  // without its parent.
  if (!folder.desktop_dir.empty() && !MakeFolderIfMissing(folder.desktop_dir, why_not, &made_desktop)) return false;
  if (!MakeFolderIfMissing(folder.path, why_not, &made_folder)) return false;
  // Having made both, it reports the desktop folder, the higher one.
  if (made_desktop) *made = folder.desktop_dir;
  else if (made_folder) *made = folder.path;
  return true;
}

}  // namespace kernel
