// Files that appear under their name only when whole: written unnamed, then renamed.
#include "video/files/whole_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>  // renameat2

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace video {
namespace {

// Sixteen hex digits that no other run picks: the process id would repeat in every
// container and PID namespace, and after a reboot.
std::string RandomPart() {
  uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits) {
    // No entropy to be had (early boot, a sandbox that refuses the call): the clock
    // and the address of a local, which the O_EXCL below holds apart if they repeat.
    bits = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           reinterpret_cast<uintptr_t>(&bits) ^ (static_cast<uint64_t>(getpid()) << 40);
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
  return hex;
}

std::string HiddenName(const std::string& name) { return "." + name + "." + RandomPart() + ".part"; }

// The unnamed file can be given a name only through its /proc link: linkat with
// AT_EMPTY_PATH asks for a capability quib does not have.
std::string ProcLink(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Numbered forms tried before a commit gives up: presses in one second while paused,
// several runs at once.
constexpr int kMaxNumbered = 1000;

// Puts the file named `from` under `to` only if nothing holds `to`: 0, or errno
// (EEXIST when taken). A file system without RENAME_NOREPLACE gets a hard link, which
// is refused the same way, and then loses its old name.
int RenameNoReplace(int dir_fd, const std::string& from, const std::string& to) {
  if (renameat2(dir_fd, from.c_str(), dir_fd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (linkat(dir_fd, from.c_str(), dir_fd, to.c_str(), 0) != 0) return errno;
  unlinkat(dir_fd, from.c_str(), 0);
  return 0;
}

}  // namespace

std::string NumberedName(const std::string& name, int n) {
  if (n <= 1) return name;
  const size_t dot = name.rfind('.');
  const size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, stem) + "_" + std::to_string(n) + name.substr(stem);
}

WholeFile::~WholeFile() { Abandon(); }

void WholeFile::Abandon() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlinkat(dir_fd_, temporary_.c_str(), 0);
  fd_ = -1;
  temporary_.clear();
}

bool WholeFile::Begin(int dir_fd, const std::string& name, std::string* error, Taken taken) {
  Abandon();
  taken_ = taken;
  struct stat info;
  if (taken == Taken::NextFree) {
    // Whatever holds the name is left alone at the commit.
  } else if (fstatat(dir_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) {
      *error = "not a file of its own";
      return false;
    }
  } else if (errno != ENOENT) {
    *error = std::strerror(errno);
    return false;
  }
  dir_fd_ = dir_fd;
  name_ = name;
  if (access(ProcLink(dir_fd).c_str(), F_OK) == 0) {
    fd_ = openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd_ >= 0) return true;
    // Not every file system has unnamed files (EOPNOTSUPP, EISDIR on old kernels).
  }
  for (int attempt = 0; attempt < 8; ++attempt) {
    temporary_ = HiddenName(name);
    fd_ = openat(dir_fd, temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ >= 0) return true;
    if (errno != EEXIST) break;
  }
  *error = std::strerror(errno);
  temporary_.clear();
  return false;
}

bool WholeFile::Commit(std::string* error) {
  bool done = fd_ >= 0;
  if (!done) *error = "no file was begun";
  if (done && fsync(fd_) != 0) {
    done = false;
    *error = std::strerror(errno);
  }
  // The unnamed file gets its hidden name just before the rename.
  for (int attempt = 0; done && temporary_.empty() && attempt < 8; ++attempt) {
    const std::string hidden = HiddenName(name_);
    if (linkat(AT_FDCWD, ProcLink(fd_).c_str(), dir_fd_, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = hidden;
    } else if (errno != EEXIST) {
      done = false;
      *error = std::strerror(errno);
    }
  }
  if (done && temporary_.empty()) {
    done = false;
    *error = std::strerror(EEXIST);
  }
  if (fd_ >= 0 && close(fd_) != 0 && done) {
    done = false;
    *error = std::strerror(errno);
  }
  fd_ = -1;
  if (done && taken_ == Taken::Replace && renameat(dir_fd_, temporary_.c_str(), dir_fd_, name_.c_str()) != 0) {
    done = false;
    *error = std::strerror(errno);
  }
  if (done && taken_ == Taken::NextFree) {
    const std::string asked = name_;
    int failed = EEXIST;
    for (int n = 1; n <= kMaxNumbered && failed == EEXIST; ++n) {
      name_ = NumberedName(asked, n);
      failed = RenameNoReplace(dir_fd_, temporary_, name_);
    }
    if (failed != 0) {
      done = false;
      *error = failed == EEXIST ? "every numbered name for it is taken" : std::strerror(failed);
      name_ = asked;
    }
  }
  if (done) temporary_.clear();
  Abandon();
  return done;
}

}  // namespace video
