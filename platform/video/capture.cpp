#include "video/capture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "video/png/png.h"

namespace video {
namespace {

bool stopped = false;

}  // namespace

void CaptureFrame(const std::string& dir, uint64_t frame_number, const Frame& frame) {
  if (stopped) return;
  char name[32];
  std::snprintf(name, sizeof name, "/%06" PRIu64 ".png", frame_number);
  const std::string path = dir + name;
  // Our own name inside the folder. Whatever was planted there is not written through:
  // a link is not followed, a fifo doesn't keep the open waiting for a reader, and only
  // a plain file that no other name shares is emptied and written.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  std::string error;
  bool ours = false;
  bool written = false;
  struct stat info;
  if (fd < 0) {
    error = std::strerror(errno);
  } else if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
    error = "not a file of its own";
  } else if (ftruncate(fd, 0) != 0) {
    error = std::strerror(errno);
  } else {
    ours = true;
    written = WriteIndexedPng(fd, frame.pixels, frame.width, frame.height, frame.pitch, frame.palette, &error);
  }
  if (fd >= 0 && close(fd) != 0 && written) {
    written = false;
    error = std::strerror(errno);
  }
  if (!written) {
    stopped = true;
    if (ours) unlink(path.c_str());  // no half-written frame left behind
    std::fprintf(stderr, "quib: capture stopped at frame %" PRIu64 ": %s: %s\n", frame_number, path.c_str(),
                 error.c_str());
  }
}

bool CaptureStopped() { return stopped; }

}  // namespace video
