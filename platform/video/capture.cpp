#include "video/capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "video/png.h"

namespace video {
namespace {

bool stopped = false;

}  // namespace

void CaptureFrame(const std::string& dir, uint64_t frame_number, const Frame& frame) {
  if (stopped) return;
  char name[32];
  std::snprintf(name, sizeof name, "/%06" PRIu64 ".png", frame_number);
  const std::string path = dir + name;
  // Our own name inside the folder; a link planted in its place is not followed.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  std::string error;
  bool written = false;
  if (fd < 0) {
    error = std::strerror(errno);
  } else {
    written = WriteIndexedPng(fd, frame.pixels, frame.width, frame.height, frame.pitch, frame.palette, &error);
    if (close(fd) != 0 && written) {
      written = false;
      error = std::strerror(errno);
    }
  }
  if (!written) {
    stopped = true;
    if (fd >= 0) unlink(path.c_str());  // no half-written frame left behind
    std::fprintf(stderr, "quib: capture stopped at frame %" PRIu64 ": %s: %s\n", frame_number, path.c_str(),
                 error.c_str());
  }
}

bool CaptureStopped() { return stopped; }

}  // namespace video
