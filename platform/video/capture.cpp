// QUIB_CAPTURE's frames, each written whole under its final name or not at all.
#include "video/capture.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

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
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

bool WritePngAtomically(int dir_fd, const std::string& name, const Frame& frame, std::string* error) {
  // What holds the name now must be a plain file of its own, or nothing: a planted
  // link or a shared file is neither written through nor replaced.
  struct stat info;
  if (fstatat(dir_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) {
      *error = "not a file of its own";
      return false;
    }
  } else if (errno != ENOENT) {
    *error = std::strerror(errno);
    return false;
  }
  // The process id keeps two runs into one folder apart; a run that was killed
  // leaves at most this hidden name behind, never a torn frame under its own.
  const std::string temporary = "." + name + "." + std::to_string(getpid()) + ".part";
  const int fd = openat(dir_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  bool written = WriteIndexedPng(fd, frame.pixels, frame.width, frame.height, frame.pitch, frame.palette, error);
  // Flushed before the rename, so that after a power cut the name holds the whole
  // picture or none of it.
  if (written && fsync(fd) != 0) {
    written = false;
    *error = std::strerror(errno);
  }
  if (close(fd) != 0 && written) {
    written = false;
    *error = std::strerror(errno);
  }
  if (written && renameat(dir_fd, temporary.c_str(), dir_fd, name.c_str()) != 0) {
    written = false;
    *error = std::strerror(errno);
  }
  if (!written) unlinkat(dir_fd, temporary.c_str(), 0);
  return written;
}

bool OpenCapture(const std::string& dir, std::string* error) {
  std::string why_not;
  const int fd = OpenFolderForFiles(dir, &why_not);
  if (fd < 0) {
    *error = "quib: QUIB_CAPTURE=" + dir + ": " + why_not;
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
  char name[32];
  std::snprintf(name, sizeof name, "%06" PRIu64 ".png", frame_number);
  std::string error;
  if (WritePngAtomically(capture_fd, name, frame, &error)) return;
  stopped = true;
  std::fprintf(stderr, "quib: capture stopped at frame %" PRIu64 ": %s/%s: %s\n", frame_number, capture_dir.c_str(),
               name, error.c_str());
}

bool CaptureStopped() { return stopped; }

}  // namespace video
