/*
 * Turns a request for a screenshot into a PNG file. AskScreenshot only raises a flag;
 * TakeScreenshotIfAsked takes it down and writes the frame it was handed, and as no lock guards
 * the flag, both belong on one thread. WriteScreenshot then tries the folders in order until one
 * takes the file.
 */
#include "video/screenshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "video/capture.h"

namespace video {
namespace {

bool asked = false;

bool Absolute(const char* path) { return path && path[0] == '/'; }

// The folder is there, or its last part could be made in a parent that is.
bool MadeOrThere(const std::string& folder, std::string* why_not) {
  // A plain file of that name gives EEXIST too, and passes here: opening the folder comes next.
  if (mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return true;
  *why_not = std::strerror(errno);
  return false;
}

}  // namespace

void AskScreenshot() { asked = true; }

void TakeScreenshotIfAsked(uint64_t frame_number, const Frame& frame) {
  if (!asked) return;
  // Cleared before the write, so a failure is reported once instead of tried again with each
  // frame.
  asked = false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string error;
  const std::string path = WriteScreenshot(ScreenshotFolders(std::getenv("XDG_PICTURES_DIR"), std::getenv("HOME")),
                                           ScreenshotName(local, frame_number), frame, &error);
  // The path alone tells success: error may hold the reasons of folders passed over before one
  // worked.
  if (path.empty()) {
    std::fprintf(stderr, "quib: screenshot of frame %" PRIu64 " not written: %s\n", frame_number, error.c_str());
  } else {
    std::fprintf(stderr, "quib: screenshot of frame %" PRIu64 ": %s\n", frame_number, path.c_str());
  }
}

std::vector<std::string> ScreenshotFolders(const char* pictures_dir, const char* home) {
  std::vector<std::string> folders;
  // An unset or relative variable is skipped: with only HOME=/home/u, the list is
  // /home/u/Pictures/quib, then the current folder.
  if (Absolute(pictures_dir)) folders.push_back(std::string(pictures_dir) + "/quib");
  if (Absolute(home)) folders.push_back(std::string(home) + "/Pictures/quib");
  folders.push_back(".");
  return folders;
}

std::string ScreenshotName(const std::tm& local_time, uint64_t frame_number) {
  char date[32];
  if (std::strftime(date, sizeof date, "%Y-%m-%d-%H%M%S", &local_time) == 0) date[0] = '\0';
  char name[96];
  // Six digits are a minimum: 123 becomes 000123, while 1234567 keeps all seven.
  std::snprintf(name, sizeof name, "quib-%s-frame-%06" PRIu64 ".png", date, frame_number);
  return name;
}

std::string WriteScreenshot(const std::vector<std::string>& folders, const std::string& name, const Frame& frame,
                            std::string* error) {
  error->clear();
  for (const std::string& folder : folders) {
    std::string why_not;
    const int fd = MadeOrThere(folder, &why_not) ? OpenFolderForFiles(folder, &why_not) : -1;
    const bool written = fd >= 0 && WritePngAtomically(fd, name, frame, &why_not);
    if (fd >= 0) close(fd);
    if (written) return folder + "/" + name;
    *error += (error->empty() ? "" : "; ") + folder + ": " + why_not;
  }
  return "";
}

}  // namespace video
