/*
 * Tests the capture folder by stat, then its type, then access; the first test to fail words
 * *error, and success leaves it untouched.
 */
#include "kernel/startup_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kernel {

bool CheckSettingsUsable(const settings::Settings& s, std::string* error) {
  if (s.capture_dir.empty()) return true;
  struct stat info;
  if (stat(s.capture_dir.c_str(), &info) != 0) {
    *error = "quib: QUIB_CAPTURE=" + s.capture_dir + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    *error = "quib: QUIB_CAPTURE=" + s.capture_dir + ": not a folder";
    return false;
  }
  // Creating a file in a folder takes both write and search permission.
  if (access(s.capture_dir.c_str(), W_OK | X_OK) != 0) {
    *error = "quib: QUIB_CAPTURE=" + s.capture_dir + ": not writable";
    return false;
  }
  return true;
}

}  // namespace kernel
