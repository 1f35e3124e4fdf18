// F12's screenshot: the frame on screen written once it is shown.
#include "video/files/screenshot.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>

#include "kernel/key_folders.h"
#include "kernel/user_dirs.h"
#include "settings/settings.h"
#include "settings/shown.h"
#include "video/files/capture.h"
#include "video/files/whole_file.h"
#include "video/flip.h"
#include "video/title_feedback.h"

namespace video {
namespace {

bool asked = false;

}  // namespace

void AskScreenshot() {
  asked = true;
  // Written at once from the frame on screen, so that an Escape or a close request
  // in the same pump can't end the run first.
  if (const Frame* shown = ShownFrame()) TakeScreenshotIfAsked(FrameCount(), *shown);
}

void TakeScreenshotIfAsked(uint64_t frame_number, const Frame& frame) {
  if (!asked) return;
  asked = false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string error, made;
  const std::string path = WriteScreenshot(
      kernel::KeyFolders(settings::Current().screenshot_folder, kernel::UserDirPath(kernel::kPicturesDir)),
      ScreenshotName(local, frame_number), frame, &error, &made);
  NoteInTitle(path.empty() ? "screenshot not saved" : "screenshot saved");
  if (path.empty()) {
    std::fprintf(stderr, "quib: screenshot of frame %" PRIu64 " not written: %s\n", frame_number,
                 settings::Shown(error).c_str());
    return;
  }
  // A folder passed over is said, or the shot would seem lost.
  if (!error.empty())
    std::fprintf(stderr, "quib: screenshot of frame %" PRIu64 " not in %s\n", frame_number,
                 settings::Shown(error).c_str());
  if (!settings::Current().quiet) {
    // The folder made for it, the first time, before the line scripts read the path from.
    if (!made.empty()) std::fprintf(stderr, "quib: made %s for the screenshots\n", settings::Shown(made).c_str());
    std::fprintf(stderr, "quib: screenshot of frame %" PRIu64 ": %s\n", frame_number, settings::Shown(path).c_str());
  }
}

std::string ScreenshotName(const std::tm& local_time, uint64_t frame_number) {
  return DatedFileName(local_time, frame_number, "png");
}

std::string DatedFileName(const std::tm& local_time, uint64_t frame_number, const char* extension) {
  char date[32];
  if (std::strftime(date, sizeof date, "%Y-%m-%d-%H%M%S", &local_time) == 0) date[0] = '\0';
  char name[96];
  std::snprintf(name, sizeof name, "quib-%s-frame-%06" PRIu64 ".%s", date, frame_number, extension);
  return name;
}

std::string WriteScreenshot(const std::vector<kernel::KeyFolder>& folders, const std::string& name, const Frame& frame,
                            std::string* error, std::string* made) {
  error->clear();
  made->clear();
  for (const kernel::KeyFolder& key_folder : folders) {
    const std::string& folder = key_folder.path;
    std::string why_not;
    const int fd = kernel::MakeKeyFolder(key_folder, made, &why_not) ? OpenFolderForFiles(folder, &why_not) : -1;
    // Presses in the same second while paused show one frame, and several runs may
    // shoot at once: each gets a file of its own, the name taken at the commit.
    std::string free;
    const bool written = fd >= 0 && WritePngAtomically(fd, name, frame, &why_not, WholeFile::Taken::NextFree, &free);
    if (fd >= 0) close(fd);
    if (written) return folder + "/" + free;
    *error += (error->empty() ? "" : "; ") + folder + ": " + why_not;
  }
  return "";
}

}  // namespace video
