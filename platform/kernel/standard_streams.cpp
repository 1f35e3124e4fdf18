// Standard streams opened on /dev/null when the process starts without them.
#include "kernel/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kernel {
namespace {
bool closed_at_start[3] = {};
}  // namespace

bool StreamWasClosed(int fd) { return fd >= 0 && fd <= 2 && closed_at_start[fd]; }

bool OpenStandardStreams(std::string* why_not) {
  constexpr const char* kNames[] = {"standard input", "standard output", "standard error"};
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed_at_start[fd] = true;
    // The lower ones are open by now, so the lowest free number is this one.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) {
      *why_not = std::string(kNames[fd]) + " is closed and /dev/null can't stand in for it: " + std::strerror(errno);
      return false;
    }
    if (opened != fd) {
      const bool moved = dup2(opened, fd) == fd;
      const int dup_errno = errno;
      close(opened);
      if (!moved) {
        *why_not =
            std::string(kNames[fd]) + " is closed and can't be opened onto /dev/null: " + std::strerror(dup_errno);
        return false;
      }
    }
  }
  return true;
}

bool StandardErrorOpen() { return fcntl(2, F_GETFD) != -1; }

}  // namespace kernel
