// QUIB_CAPTURE's frames, each written whole under its final name or not at all.
#include "video/files/capture.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "kernel/file.h"
#include "settings/shown.h"
#include "video/files/whole_file.h"
#include "video/png/png.h"

namespace video {
namespace {

std::string capture_dir;
int capture_fd = -1;
bool stopped = false;

// Kernel views look like folders, and some of their files even take a write.
bool KernelView(int fd) {
  struct statfs fs;
  return fstatfs(fd, &fs) == 0 && (fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC);
}

}  // namespace

int OpenFolderForFiles(const std::string& dir, std::string* why_not) {
  // O_PATH: writing files in, and searching, is all a capture folder must allow.
  const int fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *why_not = errno == ENOTDIR ? "not a folder" : std::strerror(errno);
    return -1;
  }
  struct statvfs fs;
  if (KernelView(fd)) {
    *why_not = "a kernel view (proc, sysfs), not a place for files";
  } else if (fstatvfs(fd, &fs) == 0 && (fs.f_flag & ST_RDONLY)) {
    *why_not = "on a read-only file system";
  } else if (faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    *why_not = "not writable";
  } else {
    return fd;
  }
  close(fd);
  return -1;
}

bool WritePngAtomically(int dir_fd, const std::string& name, const Frame& frame, std::string* error,
                        WholeFile::Taken taken, std::string* committed) {
  WholeFile file;
  const bool written =
      file.Begin(dir_fd, name, error, taken) &&
      WriteIndexedPng(file.fd(), frame.pixels, frame.width, frame.height, frame.pitch, frame.palette, error) &&
      file.Commit(error);
  if (written && committed) *committed = file.name();
  return written;
}

// Six digits up to 999,999, as scripts that read the names expect; from there a
// letter for each digit more (a1000000.png, b10000000.png), which sorts after every
// digit in any locale, so the names stay in frame order.
std::string CaptureName(uint64_t frame_number) {
  char name[40];
  const int digits = std::snprintf(name + 1, sizeof name - 1, "%06" PRIu64 ".png", frame_number) - 4;
  if (digits <= 6) return name + 1;
  name[0] = static_cast<char>('a' + digits - 7);
  return name;
}

bool OpenCapture(const std::string& dir, const std::string& named, std::string* error) {
  std::string why_not;
  const int fd = kernel::MakeFolderIfMissing(dir, &why_not) ? OpenFolderForFiles(dir, &why_not) : -1;
  if (fd < 0) {
    *error = "quib: " + named + ": " + why_not;
    return false;
  }
  if (capture_fd >= 0) close(capture_fd);
  capture_fd = fd;
  capture_dir = dir;
  stopped = false;
  return true;
}

void CaptureFrame(uint64_t frame_number, const Frame& frame) {
  if (stopped || capture_fd < 0) return;
  const std::string name = CaptureName(frame_number);
  std::string error;
  if (WritePngAtomically(capture_fd, name, frame, &error)) return;
  stopped = true;
  std::fprintf(stderr, "quib: capture stopped at frame %" PRIu64 ": %s/%s: %s\n", frame_number,
               settings::Shown(capture_dir).c_str(), name.c_str(), error.c_str());
}

bool CaptureStopped() { return stopped; }

}  // namespace video
